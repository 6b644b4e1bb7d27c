/* Die festen Werte mit ihrem zusammengesetzten Schlüssel TYPWERT */
CREATE VIEW FIXWERTE (TYPWERT, NAME, TYP, WERT) AS
  SELECT TYPWERT, NAME, TYP, WERT FROM FIX;
COMMIT;
