/* Die Benachrichtigungen beim Start in einer älteren Datenbank.

   Für Datenbanken, die vor den Benachrichtigungen angelegt wurden: das Skript legt die Funktionen U_YEAR und
   U_MONTH, mit denen die Benachrichtigungen die ungedruckten Rechnungen und den fälligen Monatsabschluss
   suchen, wo sie fehlen, mit ihren endgültigen Parametern an, dazu die Rechte der vier Rollen. Was schon da
   ist, bleibt; das Skript kann beliebig oft laufen. Man startet es im Fenster "SQL-Skript ausführen".

   Danach bringt 30-procedures/01-foundation.sql (im selben Fenster ausgeführt) den Inhalt. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'U_YEAR')) THEN
    EXECUTE STATEMENT 'CREATE FUNCTION U_YEAR (D TIMESTAMP)
RETURNS INTEGER
AS
BEGIN
  RETURN 0;
END';
  IF (NOT EXISTS (SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'U_MONTH')) THEN
    EXECUTE STATEMENT 'CREATE FUNCTION U_MONTH (D TIMESTAMP)
RETURNS INTEGER
AS
BEGIN
  RETURN 0;
END';
END ^

SET TERM ; ^
COMMIT;

GRANT EXECUTE ON FUNCTION U_YEAR TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
GRANT EXECUTE ON FUNCTION U_MONTH TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
COMMIT;
