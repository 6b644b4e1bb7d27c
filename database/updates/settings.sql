/* Die Einstellungen der Schnittstellen (SMS-Kontingent) in einer älteren Datenbank.

   Für Datenbanken, die vor dem SMS-Versand angelegt wurden: das Skript legt die Tabelle SETTINGS und die
   Prozedur CHANGE_SETTING, wo sie fehlen, an (die Prozedur mit ihren endgültigen Parametern und leerem
   Inhalt), dazu die Rechte der vier Rollen. Was schon da ist, bleibt; das Skript kann beliebig oft laufen.
   Man startet es im Fenster "SQL-Skript ausführen".

   Danach bringt 30-procedures/15-interfaces.sql (im selben Fenster ausgeführt) den Inhalt der Prozedur. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SETTINGS')) THEN
    EXECUTE STATEMENT 'CREATE TABLE SETTINGS (ID INTEGER NOT NULL, NAME VARCHAR(40), WERT VARCHAR(255),
  CONSTRAINT RVCONSTR_897 PRIMARY KEY (ID))';
END ^

SET TERM ; ^
COMMIT;

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'CHANGE_SETTING')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE CHANGE_SETTING (ID INTEGER, NAME VARCHAR(40), WERT VARCHAR(255))
AS
BEGIN
END';
END ^

SET TERM ; ^
COMMIT;

GRANT ALL ON SETTINGS TO ROLLE_MEISTER, ROLLE_LAPTOP;
GRANT SELECT, REFERENCES ON SETTINGS TO ROLLE_GESELLE, ROLLE_TECHNIK;
GRANT EXECUTE ON PROCEDURE CHANGE_SETTING TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
COMMIT;
