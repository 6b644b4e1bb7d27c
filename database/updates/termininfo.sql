/* Der Bearbeitungsstand gedruckter Termine in einer älteren Datenbank.

   Für Datenbanken, die vor SET_TERMININFO angelegt wurden: das Skript legt die Prozedur, wo sie fehlt, mit
   ihren endgültigen Parametern an, dazu die Rechte der vier Rollen. Was schon da ist, bleibt; das Skript
   kann beliebig oft laufen. Man startet es im Fenster "SQL-Skript ausführen".

   Danach bringt 30-procedures/08-planning.sql (im selben Fenster ausgeführt) den Inhalt der Prozedur. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'SET_TERMININFO')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE SET_TERMININFO (ID INTEGER, STATUSID INTEGER, MANGELSTATUS INTEGER,
  INFO VARCHAR(4000))
AS
BEGIN
END';
END ^

SET TERM ; ^
COMMIT;

GRANT EXECUTE ON PROCEDURE SET_TERMININFO TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
COMMIT;
