/* Der ermäßigte Steuersatz von 10 % in einer älteren Datenbank.

   Eine neue Datenbank bringt in 50-rows/09-invoices.sql das Umsatzsteuerkonto 3510 "Umsatzsteuer 10%"
   (Kontoart 11, 10 %) und das Erlöskonto 4015 "Erlöse 10%" (Kontoart 1, 10 %) mit, das seine Steuer auf
   3510 bucht. Das Skript legt das Umsatzsteuerkonto an, wo es kein Umsatzsteuerkonto mit 10 % gibt, und das
   Erlöskonto, wo es kein Erlöskonto mit 10 % gibt (Schlüssel 181 und 182, wo sie frei sind). Ein Erlöskonto
   mit 10 %, das kein Umsatzsteuerkonto hat oder seine Steuer auf ein Umsatzsteuerkonto mit einem anderen
   Satz bucht, bucht danach auf das Umsatzsteuerkonto mit 10 %; schon gebuchte Zeilen bleiben, wie sie sind.
   Das Skript kann beliebig oft laufen; man startet es im Fenster "SQL-Skript ausführen". */

INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ)
  SELECT IIF(EXISTS (SELECT 1 FROM KONTONAME WHERE ID = 181), GEN_ID(G$ID, 1), 181), '3510', 'Umsatzsteuer 10%',
      11, 10
    FROM RDB$DATABASE
    WHERE NOT EXISTS (SELECT 1 FROM KONTONAME WHERE KONTOART = 11 AND UST_PROZ = 10);
COMMIT;

INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO)
  SELECT IIF(EXISTS (SELECT 1 FROM KONTONAME WHERE ID = 182), GEN_ID(G$ID, 1), 182), '4015', 'Erlöse 10%', 1, 10,
      (SELECT FIRST 1 ID FROM KONTONAME WHERE KONTOART = 11 AND UST_PROZ = 10 ORDER BY AKTIV DESC, NUMMER, ID)
    FROM RDB$DATABASE
    WHERE NOT EXISTS (SELECT 1 FROM KONTONAME WHERE KONTOART = 1 AND UST_PROZ = 10);
COMMIT;

/* Erlöskonten mit 10 %, deren Steuer kein Umsatzsteuerkonto mit 10 % nimmt */
UPDATE KONTONAME K
  SET USTKONTO = (SELECT FIRST 1 ID FROM KONTONAME WHERE KONTOART = 11 AND UST_PROZ = 10
                    ORDER BY AKTIV DESC, NUMMER, ID)
  WHERE K.KONTOART = 1 AND K.UST_PROZ = 10
    AND NOT EXISTS (SELECT 1 FROM KONTONAME U WHERE U.ID = K.USTKONTO AND U.KONTOART = 11 AND U.UST_PROZ = 10);
COMMIT;
