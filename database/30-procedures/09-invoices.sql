/* Rechnungen: der offene Saldo eines Kunden. */

SET TERM ^ ;

/* Der offene Saldo eines Kunden an einem Tag, für eine Firma und eine Sammelrechnungsnummer (Null: alle).
   Solange die Rechnungen keine Buchungen führen, ist er 0. */
CREATE OR ALTER PROCEDURE GET_SALDO (KUNDE VARCHAR(10), DATUM DATE, FIRMA SMALLINT, SAMMELNR VARCHAR(10))
RETURNS (SALDO DOUBLE PRECISION)
AS
BEGIN
  SALDO = 0;
  SUSPEND;
END ^

SET TERM ; ^
COMMIT;
