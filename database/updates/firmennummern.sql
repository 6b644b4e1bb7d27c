/* Firmennummern statt Firmenschlüssel bei Objekten und Tarifen.

   Für Datenbanken, in denen das Objektfenster und das Tariffenster die Firma noch mit ihrem Schlüssel
   (FIRMA.ID) statt mit ihrer Nummer (FIRMA.BEZEICHNUNG) gespeichert haben: Rechnungen, Angebote und
   Aufträge solcher Objekte bekamen den Schlüssel als Firma und in ihre Nummer ("2026/1151/000001"), und die
   Listen zeigten ihn als Firma. Das Skript schreibt bei Objekten, Objektjahren (auch archivierten) und
   Tarifen jede Firma, die der Schlüssel einer Firma und keine Firmennummer ist, auf die Nummer dieser Firma
   um. Eine Firma, die eine Firmennummer ist, bleibt; Rechnungen, Angebote und Aufträge behalten die
   Nummern, unter denen sie ausgestellt wurden. Das Skript kann beliebig oft laufen; man startet es im
   Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

/* Jede Tabelle, die eine Firma eines Objekts oder Tarifs hält, auf dieselbe Weise */
EXECUTE BLOCK
AS
DECLARE VARIABLE T VARCHAR(31);
BEGIN
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
      WHERE RDB$RELATION_NAME IN ('OBJEKT', 'OBJEKT_JAHR', 'OBJEKT_JAHR_ALT', 'TARIF')
      INTO :T
  DO
    EXECUTE STATEMENT 'UPDATE ' || T || ' X SET X.FIRMA = (SELECT F.BEZEICHNUNG FROM FIRMA F WHERE F.ID = X.FIRMA) '
      || 'WHERE EXISTS (SELECT 1 FROM FIRMA F WHERE F.ID = X.FIRMA) '
      || 'AND NOT EXISTS (SELECT 1 FROM FIRMA F WHERE F.BEZEICHNUNG = X.FIRMA)';
END ^

SET TERM ; ^
COMMIT;
