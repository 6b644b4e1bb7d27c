/* Der Pauschalbetrag der geplanten Leistungen in einer älteren Datenbank.

   Die Pauschalerhöhung ändert neben den Pauschalen der Objektjahre und des Kehrbuchs auch die Pauschale
   jeder geplanten Leistung (PLANLEISTUNG.PAUSCHALE, netto). Ältere Datenbanken haben die Spalte nicht, und
   die Erhöhung der Leistungspauschalen bricht dort ab. Das Skript legt sie an, wo sie fehlt; vorhandene
   Zeilen bekommen keinen Betrag. Es kann beliebig oft laufen. Man startet es im Fenster
   "SQL-Skript ausführen". */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PLANLEISTUNG'
      AND RDB$FIELD_NAME = 'PAUSCHALE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE PLANLEISTUNG ADD PAUSCHALE DOUBLE PRECISION';
END ^

SET TERM ; ^
COMMIT;
