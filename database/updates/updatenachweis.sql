/* Der Nachweis heruntergeladener Update-Pakete in einer älteren Datenbank.

   Ein Paket in UPDATES trägt die signierte Prüfliste, mit der es geprüft wurde, deren Signatur,
   seinen Namen in der Liste und die Updateliste "UpdInf.txt", die es angeboten hat (PRUEFINDEX; kam
   sie aus dem anderen Ordner des Servers, dazu dessen Prüfliste und Signatur in INDEXLISTE und
   INDEXSIGNATUR), die es an Komponente und Version bindet; installiert oder gestartet wird es nur, wenn
   dieser Nachweis unter dem öffentlichen Schlüssel der Installation gilt. Das Skript legt die sechs
   Spalten an, wo sie fehlen.
   Pakete ohne Nachweis oder ohne Updateliste werden nicht mehr installiert: man lädt sie im Fenster
   "Updates verwalten" mit "SHA256SUMS", "SHA256SUMS.sig" und "UpdInf.txt" ihres Ordners neu oder
   löscht sie, dann holt sie der nächste Download neu. Das Skript
   kann beliebig oft laufen. Man startet es im Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
      WHERE RDB$RELATION_NAME = 'UPDATES' AND RDB$FIELD_NAME = 'PRUEFLISTE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE UPDATES ADD PRUEFLISTE D_BLOB';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
      WHERE RDB$RELATION_NAME = 'UPDATES' AND RDB$FIELD_NAME = 'SIGNATUR')) THEN
    EXECUTE STATEMENT 'ALTER TABLE UPDATES ADD SIGNATUR D_BLOB';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
      WHERE RDB$RELATION_NAME = 'UPDATES' AND RDB$FIELD_NAME = 'PRUEFNAME')) THEN
    EXECUTE STATEMENT 'ALTER TABLE UPDATES ADD PRUEFNAME VARCHAR(255)';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
      WHERE RDB$RELATION_NAME = 'UPDATES' AND RDB$FIELD_NAME = 'PRUEFINDEX')) THEN
    EXECUTE STATEMENT 'ALTER TABLE UPDATES ADD PRUEFINDEX D_BLOB';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
      WHERE RDB$RELATION_NAME = 'UPDATES' AND RDB$FIELD_NAME = 'INDEXLISTE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE UPDATES ADD INDEXLISTE D_BLOB';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
      WHERE RDB$RELATION_NAME = 'UPDATES' AND RDB$FIELD_NAME = 'INDEXSIGNATUR')) THEN
    EXECUTE STATEMENT 'ALTER TABLE UPDATES ADD INDEXSIGNATUR D_BLOB';
END ^

SET TERM ; ^
COMMIT;
