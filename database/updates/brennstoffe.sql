/* Die Brennstoffe einer neuen Datenbank (50-rows/06-brennstoffe.sql) in einer älteren.

   Ein Brennstoff entsteht nur, wo weder seine Kennung noch sein Text schon vergeben sind: ein Brennstoff,
   den das Büro selbst angelegt hat, bleibt, wie er ist. Das Skript kann beliebig oft laufen; man startet
   es im Fenster "SQL-Skript ausführen". */
INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART)
  SELECT N.KENNUNG, N.TEXT, N.ART FROM (
      SELECT CAST('HE' AS VARCHAR(2)) AS KENNUNG, CAST('HEL' AS VARCHAR(40)) AS TEXT,
        CAST('Ö' AS VARCHAR(1)) AS ART FROM RDB$DATABASE
      UNION ALL SELECT 'ER', 'Erdgas', 'G' FROM RDB$DATABASE
      UNION ALL SELECT 'FL', 'Flüssiggas', 'G' FROM RDB$DATABASE
      UNION ALL SELECT 'SH', 'Scheitholz', 'F' FROM RDB$DATABASE
      UNION ALL SELECT 'PE', 'Pellets', 'F' FROM RDB$DATABASE
      UNION ALL SELECT 'HG', 'Hackgut', 'F' FROM RDB$DATABASE
      UNION ALL SELECT 'KO', 'Kohle', 'F' FROM RDB$DATABASE) N
    WHERE NOT EXISTS (SELECT 1 FROM BRENNSTOFF B WHERE B.KENNUNG = N.KENNUNG OR B.TEXT = N.TEXT);
COMMIT;
