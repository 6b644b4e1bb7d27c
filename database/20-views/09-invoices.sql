/* Rechnungen mit ihrem offenen Betrag. Zahlungen kennt die Datenbank noch nicht: bis sie gebucht werden,
   ist der ganze Rechnungsbetrag offen. */
CREATE VIEW VW_RECHNUNG AS
  SELECT R.*, COALESCE(R.RECHNUNGSBETRAG, 0) AS OFFEN
  FROM RECHNUNG R;
COMMIT;
