/* Gespeicherte Ausdrucke: je Druckauftrag ein Ausdruck, je gedrucktem Datensatz eine Zeile in
   REPORTS_PRINTED. ARCHIVID nennt die Archivdatenbank, die den Ausdruck inzwischen hält, Null solange
   er in dieser Datenbank liegt. */
CREATE GENERATOR G$REPID;

CREATE TABLE REPORTS_PRINTED (
  REPORTID INTEGER NOT NULL,
  ARCHIVID INTEGER,
  REFID INTEGER NOT NULL
);
CREATE INDEX REPORTS_PRINTED_REFID ON REPORTS_PRINTED (REFID);
CREATE INDEX REPORTS_PRINTED_REPORTID ON REPORTS_PRINTED (REPORTID);

/* REPORTTYP 1: der vorbereitete Report, wie ihn die Druckmaschine schrieb; 2: ein Zip-Archiv mit ihm als
   einzigem Eintrag "Report.frp". VERSION ist die Generation der Druckmaschine (2 oder 4). */
CREATE TABLE REPORTS_STORED (
  ID INTEGER NOT NULL,
  DATUM DATE DEFAULT 'NOW',
  REPORTTYP SMALLINT,
  VERSION SMALLINT,
  DATA D_BLOB,
  CONSTRAINT RVCONSTR_880 PRIMARY KEY (ID)
);

COMMIT;
