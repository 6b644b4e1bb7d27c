/* Firmennummern statt Firmenschlüssel bei Objekten und Tarifen.

   Für Datenbanken, in denen das Objektfenster und das Tariffenster die Firma noch mit ihrem Schlüssel
   (FIRMA.ID) statt mit ihrer Nummer (FIRMA.BEZEICHNUNG) gespeichert haben: Rechnungen, Angebote und
   Aufträge solcher Objekte bekamen den Schlüssel als Firma und in ihre Nummer ("2026/1151/000001"), und die
   Listen zeigten ihn als Firma. Das Skript schreibt bei Objekten, Objektjahren (auch archivierten) und
   Tarifen jede Firma, die der Schlüssel einer Firma und keine Firmennummer ist, auf die Nummer dieser Firma
   um. Eine Firma, die eine Firmennummer ist, bleibt; Rechnungen, Angebote und Aufträge behalten die
   Nummern, unter denen sie ausgestellt wurden. Das Skript kann beliebig oft laufen; man startet es im
   Fenster "SQL-Skript ausführen". */

UPDATE OBJEKT O SET O.FIRMA = (SELECT F.BEZEICHNUNG FROM FIRMA F WHERE F.ID = O.FIRMA)
  WHERE EXISTS (SELECT 1 FROM FIRMA F WHERE F.ID = O.FIRMA)
    AND NOT EXISTS (SELECT 1 FROM FIRMA F WHERE F.BEZEICHNUNG = O.FIRMA);

UPDATE OBJEKT_JAHR O SET O.FIRMA = (SELECT F.BEZEICHNUNG FROM FIRMA F WHERE F.ID = O.FIRMA)
  WHERE EXISTS (SELECT 1 FROM FIRMA F WHERE F.ID = O.FIRMA)
    AND NOT EXISTS (SELECT 1 FROM FIRMA F WHERE F.BEZEICHNUNG = O.FIRMA);

UPDATE OBJEKT_JAHR_ALT O SET O.FIRMA = (SELECT F.BEZEICHNUNG FROM FIRMA F WHERE F.ID = O.FIRMA)
  WHERE EXISTS (SELECT 1 FROM FIRMA F WHERE F.ID = O.FIRMA)
    AND NOT EXISTS (SELECT 1 FROM FIRMA F WHERE F.BEZEICHNUNG = O.FIRMA);

UPDATE TARIF T SET T.FIRMA = (SELECT F.BEZEICHNUNG FROM FIRMA F WHERE F.ID = T.FIRMA)
  WHERE EXISTS (SELECT 1 FROM FIRMA F WHERE F.ID = T.FIRMA)
    AND NOT EXISTS (SELECT 1 FROM FIRMA F WHERE F.BEZEICHNUNG = T.FIRMA);

COMMIT;
