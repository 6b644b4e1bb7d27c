/* Grunddaten der Buchhaltung: die Umsatzsteuerkonten und die Zuordnung der festen Erlös- und
   Berichtigungskonten zu ihrem Umsatzsteuerkonto. */

/* Umsatzsteuer (Kontoart 11) und Vorsteuer (Kontoart 12), beide 20 %. */
INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (156, '3500', 'Umsatzsteuer 20%', 11, 20);
INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (157, '2500', 'Vorsteuer 20%', 12, 20);

/* Die festen Konten mit Umsatzsteuer buchen die Steuer auf das Umsatzsteuerkonto. */
UPDATE KONTONAME SET USTKONTO = 156 WHERE ID IN (150, 154, 162, 164);
COMMIT;

/* Der ermäßigte Steuersatz von 10 %: ein Umsatzsteuerkonto 3510 und ein Erlöskonto 4015, das seine Steuer
   darauf bucht, so dass ein Tarif mit 10 % sein Erlöskonto hat und seine Steuer nicht auf dem Konto der
   20 % landet. Die Schlüssel 181 und 182, wo sie frei sind. */
INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ)
  SELECT IIF(EXISTS (SELECT 1 FROM KONTONAME WHERE ID = 181), GEN_ID(G$ID, 1), 181), '3510', 'Umsatzsteuer 10%',
      11, 10
    FROM RDB$DATABASE;
INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO)
  SELECT IIF(EXISTS (SELECT 1 FROM KONTONAME WHERE ID = 182), GEN_ID(G$ID, 1), 182), '4015', 'Erlöse 10%', 1, 10,
      (SELECT MIN(ID) FROM KONTONAME WHERE NUMMER = '3510' AND KONTOART = 11)
    FROM RDB$DATABASE;
COMMIT;

/* Das Verrechnungskonto 9900 (FIBU, ohne Umsatzsteuer): über es wird der offene Betrag einer Rechnung auf
   eine andere umgebucht, auch zwischen zwei Firmen. */
INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (190, '9900', 'Verrechnung Rechnungsausgleich', 10, 0);
COMMIT;

/* Die Sperrzeilen der Nummernzähler (ZAEHLERSPERRE): die Rechnungs- und Angebotskreise 0 bis 99, der
   Auftragszähler. */
SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE K SMALLINT = 0;
BEGIN
  WHILE (K <= 99) DO
  BEGIN
    UPDATE OR INSERT INTO ZAEHLERSPERRE (ZAEHLER, KREIS) VALUES ('RECHNUNGSKREIS', :K) MATCHING (ZAEHLER, KREIS);
    UPDATE OR INSERT INTO ZAEHLERSPERRE (ZAEHLER, KREIS) VALUES ('ANGEBOTSZAEHLER', :K) MATCHING (ZAEHLER, KREIS);
    K = K + 1;
  END
  UPDATE OR INSERT INTO ZAEHLERSPERRE (ZAEHLER, KREIS) VALUES ('AUFTRAGSZAEHLER', 0) MATCHING (ZAEHLER, KREIS);
END ^
SET TERM ; ^
COMMIT;

/* Das Stornokonto: ein aktives Konto der Art 3 "Storno, Uneinbringlich". Mit der Option
   BUCHUNG_AUF_STORNO ("Eigenes Stornokonto", in einer neuen Datenbank "J") bucht RECHNUNG_STORNIEREN den
   Storno einer übernommenen Rechnung auf das erste solche Konto; ohne eines ließe sich keine übernommene
   Rechnung stornieren. Es trägt den Steuersatz und das Umsatzsteuerkonto des Standarderlöskontos 150: die
   Umsatzsteuer des Stornos geht auf dessen Umsatzsteuerkonto zurück. Wo der Schlüssel 178 schon vergeben
   ist, bekommt es einen neuen. */
INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO, AKTIV, SICHTBAR)
  SELECT IIF(EXISTS (SELECT 1 FROM KONTONAME WHERE ID = 178), GEN_ID(G$ID, 1), 178), '4450',
      'Storno, Uneinbringlich', 3, K.UST_PROZ, K.USTKONTO, 'J', 'J'
    FROM KONTONAME K
    WHERE K.ID = 150
      AND NOT EXISTS (SELECT 1 FROM KONTONAME WHERE KONTOART = 3 AND COALESCE(AKTIV, 'J') = 'J');
COMMIT;
