/* Die Mitarbeiter einer Leistungszeile in einer älteren Datenbank.

   Eine Leistungszeile hält je verrechnetem Monat das Kürzel des Mitarbeiters, der gekehrt hat, wie die
   Kehrbuchzeile: bis zu zwölf Zeichen. Ältere Datenbanken haben für LEISTUNGSABRECHNUNG.MITARBEITER nur zehn,
   und die Rechnung eines Objekts, das in elf oder zwölf Monaten gekehrt wurde, kann nicht geschrieben
   werden. Das Skript verbreitert die Spalte auf zwölf Zeichen, wo sie schmäler ist; die Zeilen bleiben,
   wie sie sind. Es kann beliebig oft laufen. Man startet es im Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE
      WHERE R.RDB$RELATION_NAME = 'LEISTUNGSABRECHNUNG' AND R.RDB$FIELD_NAME = 'MITARBEITER'
        AND F.RDB$CHARACTER_LENGTH < 12)) THEN
    EXECUTE STATEMENT 'ALTER TABLE LEISTUNGSABRECHNUNG ALTER COLUMN MITARBEITER TYPE VARCHAR(12)';
END ^

SET TERM ; ^
COMMIT;
