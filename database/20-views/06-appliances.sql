/* Feuerstätten mit ihren gelesenen Zusatzspalten: FEUERNR ist die Bezeichnung, VB_ROHRWAAGRECHT die
   Anschlusshöhe des Verbindungsstücks. Die Spalten aus Brennstoff, Partei, Installateur und Messaufgabe
   kommen mit diesen Teilen dazu. */
CREATE VIEW VW_FEUER AS
  SELECT F.*, F.BEZEICHNUNG AS FEUERNR, F.VB_ANSCHLUSSHOEHE AS VB_ROHRWAAGRECHT
  FROM FEUERSTAETTE F;
COMMIT;
