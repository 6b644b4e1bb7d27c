/* Dokumente und Vorlagen: die Notizen zu Objekten und anderen Datensätzen. */

/* Notizen; TABELLE nennt die Art des Datensatzes (100001 das Objekt), TYP die Art der Notiz (200001 Privat,
   200002 Notiz, 200003 Termin, 200004 Beschwerde, 200005 Verrechnung, 200006 Lob) */
CREATE TABLE NOTIZ (
  ID INTEGER NOT NULL,
  OBJEKT VARCHAR(10),
  DATENSATZ INTEGER,
  TABELLE INTEGER,
  TYP INTEGER DEFAULT 200002,
  INHALT D_MEMO,
  BILD D_BLOB,
  ERSTELLDATUM DATE DEFAULT 'NOW',
  WARNDATUM DATE,
  QUITTIERT D_JN DEFAULT 'N',
  ZUSTAENDIG VARCHAR(255),
  MOBILE D_JN DEFAULT 'N',
  CONSTRAINT RVCONSTR_803 PRIMARY KEY (ID)
);
/* Die Objektliste fragt je Objekt die höchste offene Notizart ab */
CREATE INDEX NOTIZ_OBJEKT ON NOTIZ (OBJEKT);
COMMIT;
