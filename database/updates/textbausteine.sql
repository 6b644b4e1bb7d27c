/* Die Schlüssel der Textbausteine in einer älteren Datenbank.

   Für Datenbanken, die vor GET_EID angelegt wurden: das Skript legt die Prozedur, wo sie fehlt, mit ihren
   endgültigen Parametern an, dazu die Rechte der vier Rollen, und stellt den Generator E$ID hinter den
   höchsten Schlüssel unter 1000000 der Textbausteine, die bisher ihre Schlüssel aus G$ID bekamen. Was schon
   da ist, bleibt; das Skript kann beliebig oft laufen. Man startet es im Fenster "SQL-Skript ausführen".

   Danach bringt 30-procedures/01-foundation.sql (im selben Fenster ausgeführt) den Inhalt der Prozedur. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'GET_EID')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE GET_EID
RETURNS (ID INTEGER)
AS
BEGIN
END';
END ^

EXECUTE BLOCK
AS
  DECLARE VARIABLE HOECHSTER INTEGER;
  DECLARE VARIABLE WERT INTEGER;
BEGIN
  SELECT MAX(ID) FROM TEXTE WHERE ID < 1000000 INTO :HOECHSTER;
  WERT = GEN_ID(E$ID, 0);
  IF (HOECHSTER > WERT) THEN WERT = GEN_ID(E$ID, HOECHSTER - WERT);
END ^

SET TERM ; ^
COMMIT;

GRANT EXECUTE ON PROCEDURE GET_EID TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
COMMIT;
