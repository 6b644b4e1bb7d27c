/* Verrechnungszeilen der Objektjahre unter der ID ihrer Jahreszeile.

   Für Datenbanken, die angelegt wurden, als AKTUALISIERE_KEHRBUCH und der Jahreswechsel die
   Verrechnungszeile eines Jahres noch unter einer eigenen ID anlegten: die Sichten verbinden Jahres- und
   Verrechnungszeile über die ID und zeigten deren Werte darum nicht. Das Skript legt die beiden Trigger an,
   die die Schlüssel seither zusammenhalten (wie in 30-procedures/05-customers.sql), und zieht die
   Verrechnungszeilen nach: eine Zeile, deren Jahr eine Jahreszeile unter anderer ID hat, bekommt deren ID,
   eine Jahreszeile ohne Verrechnungszeile eine leere. Keine andere Zeile ändert sich, und das Skript kann
   beliebig oft laufen; man startet es im Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

/* Ein Objektjahr hat genau eine Verrechnungszeile, und sie trägt die ID seiner Jahreszeile: die Sichten
   verbinden die beiden über die ID. Mit der Jahreszeile entsteht darum ihre Verrechnungszeile (leer); eine,
   die für das Jahr schon vorher angelegt wurde und noch keiner Jahreszeile gehört, bekommt stattdessen die ID
   der neuen Jahreszeile. */
CREATE OR ALTER TRIGGER OBJEKT_JAHR_AI FOR OBJEKT_JAHR ACTIVE AFTER INSERT POSITION 0
AS
DECLARE VARIABLE RID INTEGER;
BEGIN
  IF (EXISTS (SELECT 1 FROM OBJEKT_JAHR_RECH WHERE ID = NEW.ID)) THEN EXIT;
  RID = NULL;
  SELECT FIRST 1 R.ID FROM OBJEKT_JAHR_RECH R
    WHERE R.OBJEKT = NEW.OBJEKT AND R.JAHR = NEW.JAHR
      AND NOT EXISTS (SELECT 1 FROM OBJEKT_JAHR J WHERE J.ID = R.ID)
    ORDER BY R.ID
    INTO :RID;
  IF (RID IS NOT NULL) THEN
    UPDATE OBJEKT_JAHR_RECH SET ID = NEW.ID WHERE ID = :RID;
  ELSE
    INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR) VALUES (NEW.ID, NEW.OBJEKT, NEW.JAHR);
END ^

/* Eine neue Verrechnungszeile eines Jahres, das seine Jahreszeile schon hat, bekommt deren ID, welche ID sie
   auch mitbringt. Sie tritt an die Stelle der leeren Zeile, die mit der Jahreszeile entstanden ist; eine Zeile,
   die schon Werte trägt, bleibt, und die neue scheitert an ihrem Schlüssel. */
CREATE OR ALTER TRIGGER OBJEKT_JAHR_RECH_BI FOR OBJEKT_JAHR_RECH ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE VARIABLE OJID INTEGER;
BEGIN
  OJID = NULL;
  SELECT ID FROM OBJEKT_JAHR WHERE OBJEKT = NEW.OBJEKT AND JAHR = NEW.JAHR INTO :OJID;
  IF (OJID IS NOT NULL) THEN
  BEGIN
    NEW.ID = OJID;
    DELETE FROM OBJEKT_JAHR_RECH R
      WHERE R.ID = :OJID AND R.OBJEKT = NEW.OBJEKT AND R.JAHR = NEW.JAHR
        AND COALESCE(R.VONMONAT, R.ABRMONAT, R.ABRMONATMAX, R.OBJGEBMONAT, R.MODUS, R.PAUSCHALBETRAG, R.NETTO,
          R.NETTO1, R.NETTO2, R.NETTO3, R.NETTO4, R.NETTO5, R.NETTO6, R.NETTO7, R.NETTO8, R.NETTO9, R.NETTO10,
          R.NETTO11, R.NETTO12, R.BETRAG0, R.BETRAG1, R.BETRAG2, R.BETRAG3, R.BETRAG4, R.BETRAG5, R.ANZ0, R.ANZ1,
          R.ANZ2, R.ANZ3, R.ANZ4, R.ANZ5) IS NULL;
  END
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G$ID, 1);
END ^

SET TERM ; ^
COMMIT;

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
