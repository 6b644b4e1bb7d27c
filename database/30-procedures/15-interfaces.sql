/* Schnittstellen: die Einstellungen (SMS-Kontingent). */

SET TERM ^ ;

/* Schreibt eine Einstellung: ändert die Zeile mit dieser ID oder legt sie an. */
CREATE OR ALTER PROCEDURE CHANGE_SETTING (ID INTEGER, NAME VARCHAR(40), WERT VARCHAR(255))
AS
BEGIN
  UPDATE SETTINGS SET NAME = :NAME, WERT = :WERT WHERE ID = :ID;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO SETTINGS (ID, NAME, WERT) VALUES (:ID, :NAME, :WERT);
END ^

SET TERM ; ^
COMMIT;
