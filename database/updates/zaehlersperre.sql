/*F3*/

/* Die Sperrzeilen der Nummernzähler in einer älteren Datenbank.

   Für Datenbanken, deren RECHNUNG_ERSTELLEN, AUFTRAG_ERSTELLEN und ANGEBOT_ERSTELLEN die fehlende Zeile eines
   Zählers noch in einer eigenen Transaktion oder ohne Sperre anlegen: das Skript legt die Tabelle
   ZAEHLERSPERRE (Schlüssel 738) an, wo sie fehlt, und ihre Zeilen für die Rechnungs- und Angebotskreise 0
   bis 99 und den Auftragszähler, wo sie fehlen; die Rollen bekommen ihre Rechte daran. Danach
   30-procedures/09-invoices.sql und 30-procedures/09-workorders.sql ausführen: sie geben den drei Prozeduren
   die Anlage der Zählerzeile in der Transaktion des Aufrufers. Was schon da ist, bleibt; das Skript kann
   beliebig oft laufen. Man startet es im Fenster "SQL-Skript ausführen". */

SET TERM ^ ;

/* Die Tabelle, soweit sie fehlt */
EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ZAEHLERSPERRE')) THEN
    EXECUTE STATEMENT 'CREATE TABLE ZAEHLERSPERRE (ZAEHLER VARCHAR(31) NOT NULL, KREIS SMALLINT NOT NULL, '
      || 'CONSTRAINT RVCONSTR_738 PRIMARY KEY (ZAEHLER, KREIS))';
END ^

SET TERM ; ^
COMMIT;

/* Die Zeilen, soweit sie fehlen: die Rechnungs- und Angebotskreise 0 bis 99, der Auftragszähler */
SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE K SMALLINT = 0;
BEGIN
  WHILE (K <= 99) DO
  BEGIN
    UPDATE OR INSERT INTO ZAEHLERSPERRE (ZAEHLER, KREIS) VALUES ('RECHNUNGSKREIS', :K) MATCHING (ZAEHLER, KREIS);
    UPDATE OR INSERT INTO ZAEHLERSPERRE (ZAEHLER, KREIS) VALUES ('ANGEBOTSZAEHLER', :K) MATCHING (ZAEHLER, KREIS);
    K = K + 1;
  END
  UPDATE OR INSERT INTO ZAEHLERSPERRE (ZAEHLER, KREIS) VALUES ('AUFTRAGSZAEHLER', 0) MATCHING (ZAEHLER, KREIS);
END ^
SET TERM ; ^
COMMIT;

/* Die Rechte der vier Rollen */
GRANT ALL ON ZAEHLERSPERRE TO ROLLE_MEISTER, ROLLE_LAPTOP;
GRANT SELECT, REFERENCES ON ZAEHLERSPERRE TO ROLLE_GESELLE, ROLLE_TECHNIK;
COMMIT;
