/* Nummern der Druckaufträge und die gespeicherten Ausdrucke. */

SET TERM ^ ;

CREATE OR ALTER PROCEDURE GET_REPID
RETURNS (ID INTEGER)
AS
BEGIN
  ID = GEN_ID(G$REPID, 1);
  SUSPEND;
END ^

/* Schreibt einen Ausdruck; ein schon gespeicherter derselben ID wird ersetzt. */
CREATE OR ALTER PROCEDURE BLOB_EDIT_REPORTS (
  ID INTEGER,
  DATUM DATE,
  REPORTTYP SMALLINT,
  VERSION SMALLINT,
  DATA BLOB SUB_TYPE 0 SEGMENT SIZE 4096)
AS
BEGIN
  UPDATE OR INSERT INTO REPORTS_STORED (ID, DATUM, REPORTTYP, VERSION, DATA)
    VALUES (:ID, COALESCE(:DATUM, CURRENT_TIMESTAMP), :REPORTTYP, :VERSION, :DATA)
    MATCHING (ID);
END ^

/* Die Ausdrucke eines Archivs (die Aufrufer übergeben ID und Archiv nach ihrer Stellung): Archiv Null ist diese Datenbank. Ausdrucke anderer Archive liefert
   erst der Archivierer, der sie dorthin verschiebt; bis dahin gibt es für sie keine Zeilen. ID Null gibt
   alle Ausdrucke des Archivs. */
CREATE OR ALTER PROCEDURE BLOB_GET_REPORTS (
  REPID INTEGER,
  ARCHIV INTEGER)
RETURNS (
  ID INTEGER,
  DATUM DATE,
  REPORTTYP SMALLINT,
  VERSION SMALLINT,
  DATA BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
  ARCHIVDBID INTEGER)
AS
BEGIN
  IF (ARCHIV IS NOT NULL) THEN EXIT;
  FOR SELECT R.ID, R.DATUM, R.REPORTTYP, R.VERSION, R.DATA FROM REPORTS_STORED R
      WHERE (:REPID IS NULL OR R.ID = :REPID)
      ORDER BY R.ID
      INTO :ID, :DATUM, :REPORTTYP, :VERSION, :DATA
  DO BEGIN
    ARCHIVDBID = NULL;
    SUSPEND;
  END
END ^

SET TERM ; ^
COMMIT;
