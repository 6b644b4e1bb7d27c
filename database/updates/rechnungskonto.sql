/* Das Konto der Rechnungen in einer älteren Datenbank: Übernahme, Storno, Ausgleich und Salden.

   Für Datenbanken, die angelegt wurden, bevor die Buchungsprozeduren der Rechnungen gebucht haben. Das
   Skript legt an, was eine neue Datenbank dafür in 10-tables, 20-views und 50-rows der Datei 09-invoices.sql
   mitbringt: die Spalte RK_STORNO des Rechnungskontos, das Verrechnungskonto 9900 (Schlüssel 190, FIBU,
   ohne Umsatzsteuer; wo es schon ein Konto 9900 gibt, bleibt es allein) und die Sicht VW_RECHNUNG, in der
   eine Rechnung ohne Kontozeile SOLL, HABEN und SALDO 0 hat. Die neuen Prozeduren legt es, wo sie fehlen,
   mit ihren endgültigen Parametern an und gibt den vier Rollen das Recht, sie auszuführen.

   Danach bringt 30-procedures/09-invoices.sql (im selben Fenster ausgeführt) die Prozeduren und Trigger:
   die Kontozeile folgt jeder Buchung einer Rechnung, Übernahme, Storno, Ausgleich, Barzahlung, die Salden
   und die Wiederverwendung stornierter Rechnungsnummern. Die Kontozeilen schon vorhandener Rechnungen
   bleiben, wie sie sind; Reset_Offen rechnet die eines Kunden aus seinen Buchungen neu. Das Skript kann
   beliebig oft laufen; man startet es im Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

/* Die Spalte des Stornobetrags */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                  WHERE RDB$RELATION_NAME = 'RECHNUNGSKONTO' AND RDB$FIELD_NAME = 'RK_STORNO')) THEN
    EXECUTE STATEMENT 'ALTER TABLE RECHNUNGSKONTO ADD RK_STORNO DOUBLE PRECISION';
END ^

SET TERM ; ^
COMMIT;

/* Das Verrechnungskonto 9900 */
INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ)
  SELECT IIF(EXISTS (SELECT 1 FROM KONTONAME WHERE ID = 190), GEN_ID(G$ID, 1), 190), '9900',
      'Verrechnung Rechnungsausgleich', 10, 0
    FROM RDB$DATABASE
    WHERE NOT EXISTS (SELECT 1 FROM KONTONAME WHERE NUMMER = '9900');
COMMIT;

/* Rechnungen mit ihrem Konto. Ohne Kontozeile (noch nichts gebucht, nicht storniert) ist nichts im Soll
   und im Haben, der Saldo 0 und der ganze Rechnungsbetrag offen: eine Rechnung mit SOLL 0 ist nicht
   übernommen und bleibt bearbeitbar. */
CREATE OR ALTER VIEW VW_RECHNUNG AS
  SELECT R.*, COALESCE(RK.OFFEN, R.RECHNUNGSBETRAG, 0) AS OFFEN, RK.ERLOES_SOLL, RK.UST_SOLL,
    RK.BERICHTIGUNG, RK.BERICHTIGUNGSBETRAG, RK.ERLOES_HABEN, RK.UST_HABEN, RK.EINGANG,
    COALESCE(RK.INKASSO, 'N') AS INKASSO, COALESCE(RK.SOLL, 0) AS SOLL, COALESCE(RK.HABEN, 0) AS HABEN,
    COALESCE(RK.SALDO, 0) AS SALDO, RK.RK_UST, RK.RK_MAHNSPESEN, RK.RK_VERZUGSZINSEN, RK.RK_STORNO
  FROM RECHNUNG R LEFT JOIN RECHNUNGSKONTO RK ON RK.ID = R.ID;
COMMIT;

SET TERM ^ ;

/* Die neuen Prozeduren, wo sie fehlen; 30-procedures/09-invoices.sql gibt ihnen ihren Inhalt. */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'RECHNUNG_KONTOSUMMEN')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE RECHNUNG_KONTOSUMMEN (RECHNUNG INTEGER, OBJEKT VARCHAR(10),
  RUNDUNGSART INTEGER) RETURNS (KONTONAME INTEGER, NETTO DOUBLE PRECISION, UST DOUBLE PRECISION) AS BEGIN END';
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'RECHNUNGSKONTO_RECHNEN')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE RECHNUNGSKONTO_RECHNEN (RECHID INTEGER) AS BEGIN END';
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'RECHNUNG_MONAT_PRUEFEN')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE RECHNUNG_MONAT_PRUEFEN (FIRMA SMALLINT, DATUM DATE) AS BEGIN END';
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'GET_RECHSALDO')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE GET_RECHSALDO (RECHID INTEGER, DATUM DATE, ALLE VARCHAR(1))
  RETURNS (SALDO DOUBLE PRECISION) AS BEGIN END';
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'GET_FAELLIGESSALDO')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE GET_FAELLIGESSALDO (KUNDE VARCHAR(10), DATUM DATE, FIRMA SMALLINT,
  SAMMELNR VARCHAR(10), ALLE VARCHAR(1)) RETURNS (SALDO DOUBLE PRECISION) AS BEGIN END';
END ^

/* Die Rollen dürfen mit dem Neuen, was alle anderen Objekte dürfen */
EXECUTE BLOCK
AS
DECLARE VARIABLE NAME VARCHAR(31);
DECLARE VARIABLE ROLLEN VARCHAR(100) = ' TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK';
BEGIN
  EXECUTE STATEMENT 'GRANT ALL ON VW_RECHNUNG' || ROLLEN;
  FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
      WHERE RDB$PROCEDURE_NAME IN ('RECHNUNG_KONTOSUMMEN', 'RECHNUNGSKONTO_RECHNEN', 'RECHNUNG_MONAT_PRUEFEN',
        'GET_RECHSALDO', 'GET_FAELLIGESSALDO')
      INTO :NAME DO
    EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE ' || NAME || ROLLEN;
END ^

SET TERM ; ^
COMMIT;
