/* Der Dokumentenspeicher: die Dateien der Befunde, Briefe, Skizzen und Fotos (DATEN) und die Seiten des
   Digitalstifts (DATEN_EPEN). Dieselben Tabellen bilden die eigene Befunddatenbank (Ordner blobdata/)
   und dienen in der Hauptdatenbank, solange keine eigene Befunddatenbank eingetragen ist. Die Programme
   lesen und schreiben sie nur über die Prozeduren BLOB_... der Hauptdatenbank. */

/* Eine Datei; ID ist die ID des Datensatzes, dem sie gehört (BEFUND, OLE, Serienbrief), OBJEKT die
   Objektnummer ("SB" für Serienbriefe), BLOBTYP 1 ein Serienbrief, STEUER die Datendatei des Seriendrucks */
CREATE TABLE DATEN (
  ID INTEGER NOT NULL,
  OBJEKT VARCHAR(10),
  DATUM TIMESTAMP,
  BLOBTYP SMALLINT,
  NAME VARCHAR(255),
  EXTENSION VARCHAR(10),
  DATA BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
  STEUER BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
  CONSTRAINT RVCONSTR_860 PRIMARY KEY (ID)
);
CREATE INDEX DATEN_OBJEKT ON DATEN (OBJEKT);
CREATE INDEX DATEN_NAME ON DATEN (NAME);

/* Eine Seite des Digitalstifts mit PDF, Bild der Handschrift und den Feldwerten als XML; OBJEKT bleibt
   leer, solange die Seite offen ist; STATUS leer oder 0 offen, 1 bis 3 übertragen, 4 bestätigt,
   5 verworfen */
CREATE TABLE DATEN_EPEN (
  DATEN_EPEN_ID INTEGER NOT NULL,
  DATEN_EPEN_PDF_ID INTEGER,
  PAGE_ID VARCHAR(32),
  OBJEKT_NR VARCHAR(10),
  SEITE_DATUM TIMESTAMP,
  SEITE_NR INTEGER,
  MERGE_HASH VARCHAR(100),
  XML BLOB SUB_TYPE TEXT SEGMENT SIZE 80,
  PNG BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
  OBJEKT VARCHAR(10),
  TERMINID INTEGER,
  DATUM TIMESTAMP,
  STATUS SMALLINT,
  PDF BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
  CONSTRAINT RVCONSTR_861 PRIMARY KEY (DATEN_EPEN_ID)
);
CREATE UNIQUE INDEX DATEN_EPEN_PDF ON DATEN_EPEN (DATEN_EPEN_PDF_ID);
CREATE INDEX DATEN_EPEN_OBJEKT ON DATEN_EPEN (OBJEKT);
COMMIT;
