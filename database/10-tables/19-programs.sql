/* Mobile Geräte: Auftragszähler je Gerät und Jahr, die offenen Änderungsprotokolle je Schlüsselbereich
   und die Tabellen, die nur die Datenbank der Geräte kennt (hier leer, damit ihre Abschnitte laufen). */

/* Laufende Auftragsnummer eines Geräts im Jahr */
CREATE TABLE ANWENDER_JAHR (
  NAME VARCHAR(40) NOT NULL,
  JAHR SMALLINT NOT NULL,
  AUFTRAGNR INTEGER,
  CONSTRAINT RVCONSTR_900 PRIMARY KEY (NAME, JAHR)
);

/* Änderungen, die ein Gerät noch holen soll; mit einer neuen Gerätedatenbank hinfällig */
CREATE TABLE LOG_TOSYNC (
  ID INTEGER NOT NULL,
  IDRANGE INTEGER,
  CONSTRAINT RVCONSTR_901 PRIMARY KEY (ID)
);
CREATE INDEX LOG_TOSYNC_IDRANGE ON LOG_TOSYNC (IDRANGE);

CREATE TABLE GEBAEUDE (
  ID INTEGER NOT NULL,
  CONSTRAINT RVCONSTR_902 PRIMARY KEY (ID)
);
CREATE TABLE STOCKWERK (
  ID INTEGER NOT NULL,
  CONSTRAINT RVCONSTR_903 PRIMARY KEY (ID)
);
CREATE TABLE RAUCHFANGGRUPPE (
  ID INTEGER NOT NULL,
  CONSTRAINT RVCONSTR_904 PRIMARY KEY (ID)
);
CREATE TABLE TELEFON (
  ID INTEGER NOT NULL,
  CONSTRAINT RVCONSTR_905 PRIMARY KEY (ID)
);
CREATE TABLE CHECKLISTE (
  ID INTEGER NOT NULL,
  CONSTRAINT RVCONSTR_906 PRIMARY KEY (ID)
);
CREATE TABLE SKETCH (
  ID INTEGER NOT NULL,
  CONSTRAINT RVCONSTR_907 PRIMARY KEY (ID)
);
COMMIT;

/* Die Anmeldungen, die die Gerätesynchronisation selbst als Gerät angelegt hat: nur sie benennt sie um
   oder löscht sie. Schreiben darf hier nur der Eigentümer der Datenbank, mit dem sie arbeitet; keine
   Rolle des Büros und kein Gerät. */
CREATE TABLE GERAETEANMELDUNG (
  NAME VARCHAR(31) NOT NULL,
  ANGELEGT DATE DEFAULT 'NOW',
  CONSTRAINT RVCONSTR_908 PRIMARY KEY (NAME)
);
COMMIT;
