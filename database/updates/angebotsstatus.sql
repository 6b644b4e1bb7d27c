/* Der Stand der Angebote in einer älteren Datenbank.

   Eine neue Datenbank bringt in 30-procedures/09-workorders.sql die Trigger ANGEBOT_STATUS und
   AUFTRAG_ANGEBOT_RECHNUNG mit: ein Angebot mit Termin steht auf "3 - Auftrag erteilt", eines mit Rechnung
   auf "6 - Rechnung erstellt", und die Rechnung seines verrechneten Auftrags ist die Rechnung des Angebots.
   Das Skript legt die beiden Trigger an und gibt jedem Angebot, dessen Auftrag schon verrechnet ist, diese
   Rechnung; sein Stand folgt. Andere Angebote behalten ihren Stand. Das Skript kann beliebig oft laufen; man
   startet es im Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

CREATE OR ALTER TRIGGER ANGEBOT_STATUS FOR ANGEBOT ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.RECHID IS NULL AND OLD.RECHID IS NOT NULL) THEN
      IF (EXISTS (SELECT 1 FROM RECHNUNG WHERE ID = OLD.RECHID)) THEN NEW.RECHID = OLD.RECHID;
  IF (NEW.RECHID IS NOT NULL AND COALESCE(TRIM(NEW.STATUS), '1') IN ('1', '2', '3')) THEN
    NEW.STATUS = '6';
  ELSE IF (NEW.TERMINID IS NOT NULL AND COALESCE(TRIM(NEW.STATUS), '1') IN ('1', '2')) THEN
    NEW.STATUS = '3';
END ^

CREATE OR ALTER TRIGGER AUFTRAG_ANGEBOT_RECHNUNG FOR AUFTRAG ACTIVE AFTER UPDATE POSITION 20
AS
BEGIN
  IF (NEW.RECHNUNGID IS NULL OR NEW.TERMINID IS NULL) THEN EXIT;
  IF (NEW.RECHNUNGID IS NOT DISTINCT FROM OLD.RECHNUNGID) THEN EXIT;
  UPDATE ANGEBOT SET RECHID = NEW.RECHNUNGID WHERE TERMINID = NEW.TERMINID AND RECHID IS NULL;
END ^

SET TERM ; ^
COMMIT;

/* Angebote, deren Auftrag schon verrechnet ist */
UPDATE ANGEBOT A
  SET RECHID = (SELECT FIRST 1 AU.RECHNUNGID FROM AUFTRAG AU WHERE AU.TERMINID = A.TERMINID
                  AND AU.RECHNUNGID IS NOT NULL ORDER BY AU.ID)
  WHERE A.RECHID IS NULL AND A.TERMINID IS NOT NULL
    AND EXISTS (SELECT 1 FROM AUFTRAG AU WHERE AU.TERMINID = A.TERMINID AND AU.RECHNUNGID IS NOT NULL);
COMMIT;
