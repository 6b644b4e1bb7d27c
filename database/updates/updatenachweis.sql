/* Der Nachweis heruntergeladener Update-Pakete in einer älteren Datenbank.

   Ein Paket in UPDATES trägt die signierte Prüfliste, mit der es geprüft wurde, deren Signatur und
   seinen Namen in der Liste; installiert oder gestartet wird es nur, wenn dieser Nachweis unter dem
   öffentlichen Schlüssel der Installation gilt. Das Skript legt die drei Spalten an, wo sie fehlen.
   Pakete ohne Nachweis werden nicht mehr installiert: der nächste Download holt sie neu. Das Skript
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
END ^

SET TERM ; ^
COMMIT;
