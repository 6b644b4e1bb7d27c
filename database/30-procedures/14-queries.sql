SET TERM ^ ;

/* Hängt bis zu drei Texte mit einem Leerzeichen aneinander; leere Teile fallen weg */
CREATE OR ALTER FUNCTION U_STRINGCAT (A VARCHAR(1000), B VARCHAR(1000), C VARCHAR(1000))
RETURNS VARCHAR(3002)
AS
  DECLARE VARIABLE S VARCHAR(3002);
BEGIN
  S = TRIM(COALESCE(A, ''));
  IF (TRIM(COALESCE(B, '')) <> '') THEN S = TRIM(S || ' ' || TRIM(B));
  IF (TRIM(COALESCE(C, '')) <> '') THEN S = TRIM(S || ' ' || TRIM(C));
  RETURN S;
END ^

/* Ersetzt jedes Vorkommen eines Textes */
CREATE OR ALTER FUNCTION U_REPLACESTRING (S VARCHAR(1000), ALT VARCHAR(255), NEU VARCHAR(255))
RETURNS VARCHAR(1000)
AS
BEGIN
  IF (COALESCE(ALT, '') = '') THEN RETURN S;
  RETURN REPLACE(S, ALT, COALESCE(NEU, ''));
END ^

/* Straße, Hausnummer und Zusatz als ein Adresstext */
CREATE OR ALTER FUNCTION GETADRESSE (STRASSE VARCHAR(255), HNR SMALLINT, HNRTXT VARCHAR(40))
RETURNS VARCHAR(300)
AS
  DECLARE VARIABLE S VARCHAR(300);
  DECLARE VARIABLE N VARCHAR(60);
BEGIN
  S = TRIM(COALESCE(STRASSE, ''));
  N = TRIM(COALESCE(CAST(HNR AS VARCHAR(6)), '') || TRIM(COALESCE(HNRTXT, '')));
  IF (N <> '') THEN S = TRIM(S || ' ' || N);
  RETURN S;
END ^

/* Der feste Anfang eines LIKE-Musters: der Text vor dem ersten Platzhalter */
CREATE OR ALTER FUNCTION U_LIKEPREFIX (MUSTER VARCHAR(255))
RETURNS VARCHAR(255)
AS
  DECLARE VARIABLE P INTEGER;
  DECLARE VARIABLE Q INTEGER;
BEGIN
  IF (MUSTER IS NULL) THEN RETURN '';
  P = POSITION('%' IN MUSTER);
  Q = POSITION('_' IN MUSTER);
  IF (Q > 0 AND (P = 0 OR Q < P)) THEN P = Q;
  IF (P = 0) THEN RETURN MUSTER;
  IF (P = 1) THEN RETURN '';
  RETURN SUBSTRING(MUSTER FROM 1 FOR P - 1);
END ^

/* Personen nach Name, Adresse, PLZ, Ort und Telefon (LIKE-Muster oder NULL), je gefundener Rolle eine
   Zeile: TYP ist die Menge der Rollen, 1 Objekte (Bewohner), 2 Kunden, 4 Parteien, 8 Kontakte. Die Muster
   werden hier großgeschrieben, damit auch Umlaute gleich verglichen werden. Ein LIKE mit einem Parameter
   nimmt keinen Index: der feste Anfang des Namens (sonst der Straße) engt über den Index der
   großgeschriebenen Spalte ein, dann prüft das ganze Muster. Die Werte gehen als Parameter in die
   Abfrage, nie als Text. */
CREATE OR ALTER PROCEDURE SEARCH_PERSON (NAME VARCHAR(255), ADRESSE VARCHAR(255), PLZ VARCHAR(255),
  ORT VARCHAR(255), TEL VARCHAR(255), TYP INTEGER)
RETURNS (PID INTEGER, OBJEKT VARCHAR(10), KUNDE VARCHAR(10), KENNUNG VARCHAR(1))
AS
  DECLARE VARIABLE UNAME VARCHAR(255);
  DECLARE VARIABLE UADRESSE VARCHAR(255);
  DECLARE VARIABLE UPLZ VARCHAR(255);
  DECLARE VARIABLE UORT VARCHAR(255);
  DECLARE VARIABLE UTEL VARCHAR(255);
  DECLARE VARIABLE NPREFIX VARCHAR(255);
  DECLARE VARIABLE APREFIX VARCHAR(255);
  DECLARE VARIABLE SQLTEXT VARCHAR(2000);
BEGIN
  UNAME = UPPER(NULLIF(NAME, ''));
  UADRESSE = UPPER(NULLIF(ADRESSE, ''));
  UPLZ = UPPER(NULLIF(PLZ, ''));
  UORT = UPPER(NULLIF(ORT, ''));
  UTEL = UPPER(NULLIF(TEL, ''));
  TYP = COALESCE(TYP, 0);
  NPREFIX = U_LIKEPREFIX(UNAME);
  APREFIX = U_LIKEPREFIX(UADRESSE);

  /* Jeder Parameter steht in jeder Fassung der Abfrage; ein leerer Wert macht seine Bedingung wahr. Ein
     Suchtext länger als die Spalte (eine Postleitzahl mit mehr als 6 Zeichen) bleibt ein Text seiner
     eigenen Länge, der nichts findet. */
  SQLTEXT = 'SELECT P.ID FROM PERSON P LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE ' ||
            'LEFT JOIN ORT ON ORT.ID = A.ORT WHERE ';
  IF (NPREFIX <> '') THEN
    SQLTEXT = SQLTEXT || 'UPPER(P.NAME1) STARTING WITH :NPREFIX AND CAST(:APREFIX AS VARCHAR(255)) IS NOT NULL';
  ELSE IF (APREFIX <> '') THEN
    SQLTEXT = SQLTEXT || 'UPPER(A.STRASSE) STARTING WITH :APREFIX AND CAST(:NPREFIX AS VARCHAR(255)) IS NOT NULL';
  ELSE
    SQLTEXT = SQLTEXT || 'CAST(:NPREFIX AS VARCHAR(255)) = CAST(:APREFIX AS VARCHAR(255))';
  SQLTEXT = SQLTEXT ||
    ' AND (CAST(:UNAME AS VARCHAR(255)) IS NULL OR UPPER(COALESCE(P.NAME1, '''') || '' '' ||' ||
    ' COALESCE(P.VORNAME, '''') || '' '' || COALESCE(P.NAME2, '''') || '' '' || COALESCE(P.NAME3, '''')) LIKE :UNAME)' ||
    ' AND (CAST(:UADRESSE AS VARCHAR(255)) IS NULL OR UPPER(GETADRESSE(A.STRASSE, P.HNR, P.HNRTXT)) LIKE :UADRESSE)' ||
    ' AND (CAST(:UPLZ AS VARCHAR(255)) IS NULL OR UPPER(ORT.PLZ) LIKE CAST(:UPLZ AS VARCHAR(255)))' ||
    ' AND (CAST(:UORT AS VARCHAR(255)) IS NULL OR UPPER(ORT.ORT) LIKE CAST(:UORT AS VARCHAR(255)))' ||
    ' AND (CAST(:UTEL AS VARCHAR(255)) IS NULL OR REPLACE(REPLACE(REPLACE(COALESCE(P.TEL1, '''') || ''+'' ||' ||
    ' COALESCE(P.TEL2, '''') || ''+'' || COALESCE(P.TEL3, ''''), ''-'', ''''), ''/'', ''''), '' '', '''') LIKE :UTEL)';
  /* Eine Namenssuche liefert die Personen nach dem Namen geordnet, wie ihn die Suche zeigt: so kann die
     Abfrage darüber ohne eigene Sortierung die ersten Zeilen liefern, bevor alle gelesen sind. Der Ausdruck
     ist der des Index PERSON_SUCHNAME (der Name wie U_STR2SUCHNAME, ausgeschrieben): die Personen kommen in
     seiner Ordnung, ohne dass alle Treffer erst gelesen und sortiert werden. */
  IF (UNAME IS NOT NULL) THEN
    SQLTEXT = SQLTEXT || ' ORDER BY TRIM(IIF(TRIM(COALESCE(P.TITEL, '''')) <> '''',' ||
      ' TRIM(IIF(TRIM(COALESCE(P.VORNAME, '''')) <> '''', TRIM(TRIM(COALESCE(P.NAME1, '''')) || '' '' ||' ||
      ' TRIM(P.VORNAME)), TRIM(COALESCE(P.NAME1, ''''))) || '' '' || TRIM(P.TITEL)),' ||
      ' IIF(TRIM(COALESCE(P.VORNAME, '''')) <> '''', TRIM(TRIM(COALESCE(P.NAME1, '''')) || '' '' ||' ||
      ' TRIM(P.VORNAME)), TRIM(COALESCE(P.NAME1, '''')))) ||' ||
      ' '' '' || COALESCE(P.NAME2, '''') || '' '' || COALESCE(P.NAME3, ''''))';

  FOR EXECUTE STATEMENT (SQLTEXT)
      (NPREFIX := :NPREFIX, APREFIX := :APREFIX, UNAME := :UNAME, UADRESSE := :UADRESSE, UPLZ := :UPLZ,
       UORT := :UORT, UTEL := :UTEL)
      INTO :PID
  DO
  BEGIN
    IF (BIN_AND(TYP, 1) <> 0) THEN
      FOR SELECT O.NUMMER, O.KUNDE FROM OBJEKT O WHERE O.BEWOHNER = :PID INTO :OBJEKT, :KUNDE DO
      BEGIN
        KENNUNG = 'O';
        SUSPEND;
      END
    IF (BIN_AND(TYP, 2) <> 0) THEN
      FOR SELECT K.NUMMER FROM KUNDE K WHERE K.PERSON = :PID INTO :KUNDE DO
      BEGIN
        OBJEKT = NULL;
        KENNUNG = 'K';
        SUSPEND;
      END
    IF (BIN_AND(TYP, 4) <> 0) THEN
      FOR SELECT W.OBJEKT, W.KUNDE FROM PARTEI W WHERE W.PERSON = :PID INTO :OBJEKT, :KUNDE DO
      BEGIN
        KENNUNG = 'P';
        SUSPEND;
      END
    IF (BIN_AND(TYP, 8) <> 0) THEN
      FOR SELECT KT.OBJEKT, KT.KUNDE FROM KONTAKT KT WHERE KT.PERSONID = :PID INTO :OBJEKT, :KUNDE DO
      BEGIN
        KENNUNG = 'B';
        SUSPEND;
      END
  END
END ^

SET TERM ; ^
COMMIT;
