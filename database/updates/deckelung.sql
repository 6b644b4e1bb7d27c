/* Kehrpreisdeckelung in einer älteren Datenbank.

   Für Datenbanken, die vor der Kehrpreisdeckelung angelegt wurden: das Skript gibt ihnen die Tarife 51
   "KDeckel" und 50 "KDeckelManuell", wie eine neue Datenbank sie aus 50-rows/07-tariffs.sql mitbringt, und
   die Prozedur GET_KEHRUNGNACHART mit ihren Parametern und den Rechten der vier Rollen, wo sie fehlt.
   Ein schon angelegter Tarif einer der beiden Nummern behält Preise und Einstellungen und bekommt nur den
   Schlüssel, an dem das Programm ihn erkennt; ein anderer Tarif auf einem dieser Schlüssel (die Schlüssel
   unter 1000 gehören den Grunddaten) bekommt einen neuen. Das Skript kann beliebig oft laufen; man startet
   es im Fenster "SQL-Skript ausführen" und danach die Datei 30-procedures/09-deckelung.sql. */

SET TERM ^ ;

/* Die Prozedur, soweit sie fehlt; ihren Rumpf gibt die Prozedurdatei */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'GET_KEHRUNGNACHART')) THEN
    EXECUTE STATEMENT 'CREATE PROCEDURE GET_KEHRUNGNACHART (OBJEKT VARCHAR(10), JAHR INTEGER, KATART INTEGER) '
      || 'RETURNS (KEHRUNG VARCHAR(12), LFDNR INTEGER, CNT INTEGER) AS BEGIN SUSPEND; END';
END ^

SET TERM ; ^
COMMIT;

GRANT EXECUTE ON PROCEDURE GET_KEHRUNGNACHART TO ROLLE_MEISTER, ROLLE_LAPTOP, ROLLE_GESELLE, ROLLE_TECHNIK;
COMMIT;

/* Die Schlüssel 50 und 51 gehören den beiden Tarifen */
UPDATE TARIF SET ID = GEN_ID(G$ID, 1) WHERE ID = 51 AND TARIFNR <> 'KDeckel';
UPDATE TARIF SET ID = GEN_ID(G$ID, 1) WHERE ID = 50 AND TARIFNR <> 'KDeckelManuell';
UPDATE TARIF SET ID = 51 WHERE TARIFNR = 'KDeckel' AND ID IS DISTINCT FROM 51;
UPDATE TARIF SET ID = 50 WHERE TARIFNR = 'KDeckelManuell' AND ID IS DISTINCT FROM 50;
INSERT INTO TARIF (TARIFNR, ID, NAME, NAMEKEHRBUCH, NAMERECH, TARIFTYP, KONTONAME, KATART, KEHRSCHEMA, JAHRESMODUS)
  SELECT 'KDeckel', 51, 'Kehrpreisdeckelung', 'Deckelung', 'Kehrpreisdeckelung', 4, 150, 4, 'FFFFFFFFFFFF', 0
  FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TARIF WHERE TARIFNR = 'KDeckel');
INSERT INTO TARIF (TARIFNR, ID, NAME, NAMEKEHRBUCH, NAMERECH, TARIFTYP, KONTONAME, KATART, KEHRSCHEMA, JAHRESMODUS)
  SELECT 'KDeckelManuell', 50, 'Kehrpreisdeckelung manuell', 'Deckelung manuell', 'Kehrpreisdeckelung', 4, 150, 4,
    'FFFFFFFFFFFF', 1
  FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TARIF WHERE TARIFNR = 'KDeckelManuell');
COMMIT;
