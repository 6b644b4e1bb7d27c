/* Was die Rechte an ganzen Tabellen nicht fassen: einzelne Spalten und Zeilen, die eine Rolle nicht ändern
   darf, obwohl sie die Tabelle schreibt. Die Datei kann beliebig oft laufen und bringt in einer älteren
   Datenbank die Meldung und die Trigger (Fenster "SQL-Skript ausführen", vor 40-grants/00-roles.sql). */

CREATE OR ALTER EXCEPTION FEHLER_BERECHTIGUNG 'Der User hat keine Berechtigung diese Aktion auszuführen';
COMMIT;

SET TERM ^ ;

/* Pauschale und Objektgebühr sind Preise: Gesellen und Technik sehen sie nicht und ändern sie nicht. Der
   Wert, den ein Fenster unverändert zurückschreibt, geht durch (er kann als Währung gerundet sein). */
CREATE OR ALTER TRIGGER OBJEKT_JAHR_PREISE FOR OBJEKT_JAHR
ACTIVE BEFORE UPDATE POSITION 90
AS
BEGIN
  IF (CURRENT_ROLE IN ('ROLLE_GESELLE', 'ROLLE_TECHNIK') AND
      (ABS(COALESCE(NEW.PAUSCHALBETRAG, 0) - COALESCE(OLD.PAUSCHALBETRAG, 0)) >= 0.005 OR
       ABS(COALESCE(NEW.OBJGEB, 0) - COALESCE(OLD.OBJGEB, 0)) >= 0.005)) THEN
    EXCEPTION FEHLER_BERECHTIGUNG;
END ^

/* Ein Arbeitsplatz vermerkt installierte Pakete nur für sich: für Gesellen und Technik muss der Name der
   eines ist, unter dem ihr Programm über diese Verbindung arbeitet (der Rechnername, mit "_REMOTE" für
   einen anderen Server, "LOCALHOST" auf dem Server selbst). Eine Verbindung ohne Rechnernamen (die
   eingebettete Datenbank auf dem eigenen Rechner) kennt keinen anderen Arbeitsplatz. */
CREATE OR ALTER TRIGGER ANWENDER_UPDATES_ARBEITSPLATZ FOR ANWENDER_UPDATES
ACTIVE BEFORE INSERT OR UPDATE POSITION 90
AS
  DECLARE VARIABLE RECHNER VARCHAR(255);
  DECLARE VARIABLE ADRESSE VARCHAR(255);
  DECLARE VARIABLE ARBEITSPLATZ VARCHAR(40);
BEGIN
  IF (CURRENT_ROLE IN ('ROLLE_GESELLE', 'ROLLE_TECHNIK')) THEN
  BEGIN
    RECHNER = UPPER(TRIM(RDB$GET_CONTEXT('SYSTEM', 'CLIENT_HOST')));
    ADRESSE = COALESCE(RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'), '');
    ARBEITSPLATZ = UPPER(TRIM(NEW.NAME));
    IF (COALESCE(RECHNER, '') <> '' AND ARBEITSPLATZ IS DISTINCT FROM RECHNER AND
        ARBEITSPLATZ IS DISTINCT FROM RECHNER || '_REMOTE' AND
        NOT (ARBEITSPLATZ = 'LOCALHOST' AND (ADRESSE STARTING WITH '127.' OR ADRESSE STARTING WITH '::1'))) THEN
      EXCEPTION FEHLER_BERECHTIGUNG;
  END
END ^

/* Ein Gerät ändert nur seine eigene Zeile (die seines Anmeldenamens), nie Name, Art und Schlüsselbereich:
   die Zeilen der Arbeitsplätze und der anderen Geräte bleiben ihm verschlossen. */
CREATE OR ALTER TRIGGER ANWENDER_GERAET FOR ANWENDER
ACTIVE BEFORE UPDATE POSITION 90
AS
BEGIN
  IF (CURRENT_ROLE = 'ROLLE_SYNC' AND
      (UPPER(TRIM(OLD.NAME)) IS DISTINCT FROM CURRENT_USER OR NEW.NAME IS DISTINCT FROM OLD.NAME OR
       NEW.TYP IS DISTINCT FROM OLD.TYP OR NEW.IDRANGE IS DISTINCT FROM OLD.IDRANGE)) THEN
    EXCEPTION FEHLER_BERECHTIGUNG;
END ^

/* Einen gespeicherten Ausdruck (eine gedruckte Rechnung) ersetzen oder löschen nur Meister und Laptop;
   Gesellen und Technik legen über BLOB_EDIT_REPORTS nur neue an. */
CREATE OR ALTER TRIGGER REPORTS_STORED_ERSETZEN FOR REPORTS_STORED
ACTIVE BEFORE UPDATE OR DELETE POSITION 90
AS
BEGIN
  IF (CURRENT_ROLE IN ('ROLLE_GESELLE', 'ROLLE_TECHNIK')) THEN
    EXCEPTION FEHLER_BERECHTIGUNG;
END ^

SET TERM ; ^
COMMIT;
