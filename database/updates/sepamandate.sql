/* Die SEPA-Mandate in einer älteren Datenbank.

   Für Datenbanken, die angelegt wurden, bevor das Programm Mandate durch UPDATE_SEPAMANDAT schreibt. Das
   Skript legt die Prozedur, wo sie fehlt, mit ihren endgültigen Parametern an und gibt den vier Rollen das
   Recht, sie auszuführen. Kunden, deren MANDATID auf kein Mandat mehr zeigt, verlieren den Verweis. Die
   Indizes SEPAMANDAT_IBAN und KUNDE_MANDATID kommen dazu, wo sie fehlen.

   Danach bringt 30-procedures/09-sepamandate.sql (im selben Fenster ausgeführt) den Inhalt der Prozedur
   und den Trigger, der einem gelöschten Mandat den Verweis des Kunden nachzieht. Was schon da ist,
   bleibt; das Skript kann beliebig oft laufen. Man startet es im Fenster "SQL-Skript ausführen". */

UPDATE KUNDE K SET K.MANDATID = NULL
  WHERE K.MANDATID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM SEPAMANDAT SM WHERE SM.ID = K.MANDATID);
COMMIT;

SET TERM ^ ;

/* Die Indizes, soweit sie fehlen */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'SEPAMANDAT_IBAN')) THEN
    EXECUTE STATEMENT 'CREATE INDEX SEPAMANDAT_IBAN ON SEPAMANDAT (IBAN)';
  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'KUNDE_MANDATID')) THEN
    EXECUTE STATEMENT 'CREATE INDEX KUNDE_MANDATID ON KUNDE (MANDATID)';
END ^

/* Die Prozedur, wo sie fehlt; 30-procedures/09-sepamandate.sql gibt ihr ihren Inhalt. */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'UPDATE_SEPAMANDAT')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE UPDATE_SEPAMANDAT (KUNDE VARCHAR(10), DATUMUNTERSCHRIFT DATE,
  IBAN VARCHAR(34), BIC VARCHAR(11), VERTRAG BLOB SUB_TYPE 0 SEGMENT SIZE 4096) AS BEGIN END';
END ^

/* Die Rollen dürfen sie ausführen wie alle anderen Prozeduren */
EXECUTE BLOCK
AS
DECLARE VARIABLE ROLLEN VARCHAR(100) = ' TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK';
BEGIN
  EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE UPDATE_SEPAMANDAT' || ROLLEN;
  /* Die Mandate schreibt sie selbst: Geselle und Technik schreiben sie nicht unmittelbar. */
  EXECUTE STATEMENT 'GRANT ALL ON SEPAMANDAT TO PROCEDURE UPDATE_SEPAMANDAT';
END ^

SET TERM ; ^
COMMIT;
