/* Die Prozeduren der Testdatenbank in einer älteren Datenbank.

   Für Datenbanken, die vor der Testdatenbank angelegt wurden: das Skript legt die Prozeduren
   SWITCH_LOGGING und RP_IMPORT, wo sie fehlen, mit ihren endgültigen Parametern und leerem Inhalt an,
   dazu die Rechte der vier Rollen. Was schon da ist, bleibt; das Skript kann beliebig oft laufen.
   Man startet es im Fenster "SQL-Skript ausführen".

   Danach bringt 30-procedures/16-admin.sql (im selben Fenster ausgeführt) den Inhalt der Prozeduren. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'SWITCH_LOGGING')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE SWITCH_LOGGING (ONOFF INTEGER)
AS
BEGIN
END';
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'RP_IMPORT')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE RP_IMPORT (FROMJAHR INTEGER, CONNECTIONSTRING VARCHAR(255))
AS
BEGIN
END';
END ^

SET TERM ; ^
COMMIT;

GRANT EXECUTE ON PROCEDURE SWITCH_LOGGING TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
GRANT EXECUTE ON PROCEDURE RP_IMPORT TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
COMMIT;
