/* Verrechnungszeilen der Objektjahre unter der ID ihrer Jahreszeile.

   Für Datenbanken, die angelegt wurden, als AKTUALISIERE_KEHRBUCH und der Jahreswechsel die
   Verrechnungszeile eines Jahres noch unter einer eigenen ID anlegten: die Sichten verbinden Jahres- und
   Verrechnungszeile über die ID und zeigten deren Werte darum nicht. Das Skript zieht die
   Verrechnungszeilen nach: eine Zeile, deren Jahr eine Jahreszeile unter anderer ID hat, bekommt deren ID,
   eine Jahreszeile ohne Verrechnungszeile eine leere. Keine andere Zeile ändert sich, und das Skript kann
   beliebig oft laufen; man startet es im Fenster "SQL-Skript ausführen".

   Danach bringt 30-procedures/05-customers.sql (im selben Fenster ausgeführt) die beiden Trigger
   OBJEKT_JAHR_AI und OBJEKT_JAHR_RECH_BI, die die Schlüssel seither zusammenhalten. */

SET TERM ^ ;

/* Die bestehenden Objektjahre: dieselbe Regel wie OBJEKT_JAHR_AI, für jede Jahreszeile, der keine
   Verrechnungszeile unter ihrer ID gehört. */
EXECUTE BLOCK
AS
DECLARE VARIABLE OJID INTEGER;
DECLARE VARIABLE OBJ VARCHAR(10);
DECLARE VARIABLE J SMALLINT;
DECLARE VARIABLE RID INTEGER;
BEGIN
  FOR SELECT OJ.ID, OJ.OBJEKT, OJ.JAHR FROM OBJEKT_JAHR OJ
      WHERE NOT EXISTS (SELECT 1 FROM OBJEKT_JAHR_RECH R WHERE R.ID = OJ.ID)
      ORDER BY OJ.ID
      INTO :OJID, :OBJ, :J
  DO
  BEGIN
    RID = NULL;
    SELECT FIRST 1 R.ID FROM OBJEKT_JAHR_RECH R
      WHERE R.OBJEKT = :OBJ AND R.JAHR = :J
        AND NOT EXISTS (SELECT 1 FROM OBJEKT_JAHR J2 WHERE J2.ID = R.ID)
      ORDER BY R.ID
      INTO :RID;
    IF (RID IS NOT NULL) THEN
      UPDATE OBJEKT_JAHR_RECH SET ID = :OJID WHERE ID = :RID;
    ELSE
      INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR) VALUES (:OJID, :OBJ, :J);
  END
END ^

SET TERM ; ^
COMMIT;
