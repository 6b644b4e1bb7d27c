/*F3*/

/* Die Belegnummer der Buchungen in einer älteren Datenbank.

   Für Datenbanken, deren BUCHUNG.BELEGNR nur 15 Zeichen hat: eine Rechnung wird mit ihrer Rechnungsnummer
   (RENR, bis 21 Zeichen) als Beleg gebucht, mit einer mehrstelligen Firmennummer scheiterte ihre Übernahme.
   Das Skript verbreitert die Spalte auf 21 Zeichen, wo sie kürzer ist, und legt das Buchungsjournal
   BUCHUNGSJOURNAL neu an (eine Sicht behält sonst die alte Breite). Danach 30-procedures/09-invoices.sql
   ausführen: MACHE_BUCHUNG, CHANGE_BUCHUNG, die Kontoblätter und die Sicht VWX_BUCHUNG nehmen den Beleg
   dann ebenso breit. Was schon da ist, bleibt; das Skript kann beliebig oft laufen. Man startet es im
   Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
      WHERE RF.RDB$RELATION_NAME = 'BUCHUNG' AND RF.RDB$FIELD_NAME = 'BELEGNR'
        AND F.RDB$CHARACTER_LENGTH < 21)) THEN
    EXECUTE STATEMENT 'ALTER TABLE BUCHUNG ALTER COLUMN BELEGNR TYPE VARCHAR(21)';
END ^

SET TERM ; ^
COMMIT;

/* Das Buchungsjournal mit der neuen Breite: jede Buchungszeile mit Nummer und Bezeichnung ihres Soll- und
   Habenkontos. */
CREATE OR ALTER VIEW BUCHUNGSJOURNAL AS
  SELECT B.*, S.NUMMER AS SOLLNR, S.BEZEICHNUNG AS SOLLBEZ, H.NUMMER AS HABENNR, H.BEZEICHNUNG AS HABENBEZ
  FROM BUCHUNG B LEFT JOIN KONTONAME S ON S.ID = B.SOLLKTO LEFT JOIN KONTONAME H ON H.ID = B.HABENKTO;
COMMIT;
