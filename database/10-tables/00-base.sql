/* Gemeinsame Grundlage aller Teile: Domänen, Generatoren und die Exceptions, deren Namen die
   Fehlerübersetzung der Programme in deutsche Meldungen umsetzt. */

CREATE DOMAIN D_JN AS CHAR(1);
CREATE DOMAIN D_MEMO AS BLOB SUB_TYPE TEXT SEGMENT SIZE 80;
CREATE DOMAIN D_BLOB AS BLOB SUB_TYPE 0 SEGMENT SIZE 4096;

/* Schlüssel der Datensätze (über Get_ID und direkt) */
CREATE GENERATOR G$ID;
/* Schlüssel der Eingabelisten, Skripte und Reports */
CREATE GENERATOR E$ID;

CREATE EXCEPTION FEHLER_UPDATEBUCHUNG 'Eine Veränderung einer durchgeführten Buchung ist nicht erlaubt';
CREATE EXCEPTION FEHLER_ADRESSE 'Es muß eine Person und eine Adresse angegeben werden';
CREATE EXCEPTION FEHLER_UPDATE 'Die Zuordnung eines Mangels darf nicht verändert werden';
CREATE EXCEPTION FEHLER_SYSTEMKONTO 'Dieses Konto wird vom System verwendet und kann nicht verändert werden';
CREATE EXCEPTION FEHLER_LEISTABR 'Eine Leistungsabrechnung kann keinem anderen Objekt oder Rechnung zugeordnet werden';
CREATE EXCEPTION FEHLER_MAHNSTUFE 'Ungültige Mahnstufe angegeben';
CREATE EXCEPTION FEHLER_BLZ 'Bankkonto ohne Bankleitzahl angegeben';
CREATE EXCEPTION FEHLER_DEFAULT_OBJEKT 'Vorlagenobjekt darf nicht gelöscht werden. Sie können jedoch das Vorlagenobjekt DEAKTIVIEREN!';
CREATE EXCEPTION FEHLER_TARIFNR 'Es wurde keine neue Tarifnummer angegeben';
CREATE EXCEPTION FEHLER_UNTERSCHRIFT 'Unterschriebener Termin: die Durchführung ist gesperrt und kann nicht gelöscht werden';
CREATE EXCEPTION FEHLER_CLOUD 'Unbekannte Änderung aus der Cloud';
COMMIT;

/* Schlüssel unter 1000 bleiben den festen Datensätzen der Grunddaten vorbehalten. */
SET GENERATOR G$ID TO 1000;
COMMIT;
