/* Das Stornokonto in einer älteren Datenbank.

   Für Datenbanken, die ohne ein aktives Konto der Art 3 "Storno, Uneinbringlich" angelegt wurden. Mit der
   Option "Eigenes Stornokonto" (BUCHUNG_AUF_STORNO "J") bucht der Storno einer übernommenen Rechnung auf
   das erste solche Konto; ohne eines wird jeder Storno einer übernommenen Rechnung abgewiesen. Das Skript
   legt das Konto an, das eine neue Datenbank in 50-rows/09-invoices.sql mitbringt: Nummer 4450 "Storno,
   Uneinbringlich" mit dem Steuersatz und dem Umsatzsteuerkonto des Standarderlöskontos 150 (Schlüssel 178,
   wo er frei ist). Gibt es schon ein aktives Konto dieser Art, bleibt alles, wie es ist. Das Skript kann
   beliebig oft laufen; man startet es im Fenster "SQL-Skript ausführen". */

INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO, AKTIV, SICHTBAR)
  SELECT IIF(EXISTS (SELECT 1 FROM KONTONAME WHERE ID = 178), GEN_ID(G$ID, 1), 178), '4450',
      'Storno, Uneinbringlich', 3, K.UST_PROZ, K.USTKONTO, 'J', 'J'
    FROM KONTONAME K
    WHERE K.ID = 150
      AND NOT EXISTS (SELECT 1 FROM KONTONAME WHERE KONTOART = 3 AND COALESCE(AKTIV, 'J') = 'J');
COMMIT;
