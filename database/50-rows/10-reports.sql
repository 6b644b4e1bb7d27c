/* Die Zuordnung der mitgelieferten Reports zu den Druckpunkten der Menüs ("Extras/Reports einstellen"):
   jeder Druckpunkt druckt von Anfang an mit einem mitgelieferten Report, ohne dass jemand erst alle
   Reports zuordnen muss. Die Reports selbst kommen beim ersten Programmstart aus dem Ordner Reports der
   Konfiguration in die Datenbank.

   Eine Zeile entsteht, wo die Option fehlt, und ein leerer Wert wird gefüllt; ein zugeordneter Report
   bleibt. Darum dient die Datei auch älteren Datenbanken, deren Optionenfenster die Zuordnungen leer
   gespeichert hat; man startet sie dort im Fenster "SQL-Skript ausführen", so oft man will. */

SET TERM ^ ;

EXECUTE BLOCK
AS
  DECLARE VARIABLE NAME VARCHAR(40);
  DECLARE VARIABLE WERT VARCHAR(100);
BEGIN
  FOR SELECT NAME, WERT FROM (
    -- Rechnungen
    SELECT CAST('REP_RECHNUNG' AS VARCHAR(40)) AS NAME, CAST('Rechnung' AS VARCHAR(100)) AS WERT FROM RDB$DATABASE
    UNION ALL SELECT 'REP_SAMMELRECHNUNG', 'Kunde mit Rechnungen' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_SPEZIALRECHNUNG', 'Rechnung mit Preisberechnung' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_EMAILRECHNUNG', 'Rechnung' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_ERECHNUNG', 'Rechnung' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_RECHPROT', 'Rechnungsprotokoll' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_RECHLISTE1', 'Rechnung je Partei' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_RECHLISTE2', 'Rechnung mit Preisberechnung' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_RECHLISTE3', 'Kunde mit Rechnungen' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_RECHLISTE4', 'Kehrbuch mit Rechnungen' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_RECHLISTE5', 'Rechnungsprotokoll' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MAHNVORSCHLAG', 'Mahnvorschlagsliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MAHNLISTE', 'Mahnung' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MAHNUNG', 'Mahnung' FROM RDB$DATABASE
    -- Buchung
    UNION ALL SELECT 'REP_BUCHUNGSJOURNAL', 'Buchungsjournal' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_TAGESSUMMENJOURNAL', 'FIBU-Tagessalden' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MONATSJOURNAL', 'Monatssummenjournal' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_SALDENLISTE', 'Saldenliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MONATSKONTEN', 'Monatssummenjournal' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_BUCHLISTE1', 'Buchungsjournal' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_BUCHLISTE2', 'FIBU-Tagessalden' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_BUCHLISTE3', 'FIBU-EA-Rechnung' FROM RDB$DATABASE
    -- FIBU
    UNION ALL SELECT 'REP_FIBU1', 'FIBU-EA-Rechnung' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU2', 'FIBU-Tagessalden' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU3', 'Buchungsjournal' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU4', 'Saldenliste' FROM RDB$DATABASE
    -- Jeder Report steht im Menü "FIBU" nur einmal: erst die Journale, dann Listen, die jeder Druckpunkt
    -- druckt.
    UNION ALL SELECT 'REP_FIBU5', 'Buchungssummen' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU6', 'Kehrbuch mit Rechnungen' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU7', 'Kundenliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU8', 'Objektliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU9', 'Firmenliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_FIBU10', 'Mitarbeiterliste' FROM RDB$DATABASE
    -- Ausgabelisten
    UNION ALL SELECT 'REP_KEHRBUCH', 'Kehrbuch' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_KEHRTERMINE', 'Kehrkalender' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_KEHRLISTE', 'Kehrliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_TAGESLISTE', 'Tagesliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_KESSELLISTE', 'Kesselliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MAENGELLISTE', 'Mängelliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_ADRESSLISTE', 'Kundenliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_PREISLISTE', 'Objektliste mit Preisen' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MESSPROT', 'Messprotokoll' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_MESSUNG', 'Messprotokoll' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_TARIFLISTE', 'Tarifliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_BEMERKUNG', 'Bemerkungsliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE1', 'Objektliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE2', 'Kundenliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE3', 'Firmenliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE4', 'Mitarbeiterliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE5', 'Kehrbuch Fänge' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE6', 'Kehrbuch mit Rechnungen' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE7', 'Kesselliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE8', 'Tagesliste Zeit' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE9', 'Arbeitsliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_LISTE10', 'Kehrkalender' FROM RDB$DATABASE
    -- Arbeitsplanung
    UNION ALL SELECT 'REP_MITARBEITERKALENDER', 'Tagesarbeitsblatt' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_STATISTIK', 'Arbeitsliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_ROUTELISTE1', 'Kehrliste' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_ROUTELISTE2', 'Tagesliste Zeit' FROM RDB$DATABASE
    UNION ALL SELECT 'REP_ROUTELISTE3', 'Arbeitsliste' FROM RDB$DATABASE
    -- Formularauswahl: die Schlüssel der Reports, die die Fenster zu ihrem Datensatz drucken (Angebot,
    -- Auftragsbestätigung, Lieferschein); die mitgelieferten Reports haben feste Schlüssel.
    UNION ALL SELECT 'REP_FORMULARAUSWAHL', '1001400;1001401;1001402;' FROM RDB$DATABASE
  ) INTO :NAME, :WERT DO
  BEGIN
    NAME = TRIM(NAME);
    WERT = TRIM(WERT);
    UPDATE OPTIONS SET WERT = :WERT WHERE NAME = :NAME AND COALESCE(WERT, '') = '';
    IF (NOT EXISTS (SELECT 1 FROM OPTIONS WHERE NAME = :NAME)) THEN
      INSERT INTO OPTIONS (NAME, WERT) VALUES (:NAME, :WERT);
  END
END ^

/* Eine ältere Datenbank, deren Menü "FIBU" die Journale noch so doppelt zeigt, wie sie einst zugeordnet
   wurden (FIBU Journal 5 bis 10 unverändert), bekommt dieselbe Zuordnung wie eine neue; hat jemand eines
   davon geändert, bleibt alles, wie es ist. */
EXECUTE BLOCK
AS
BEGIN
  IF ((SELECT COUNT(*) FROM OPTIONS WHERE
         (NAME = 'REP_FIBU5' AND WERT = 'FIBU-EA-Rechnung') OR (NAME = 'REP_FIBU6' AND WERT = 'FIBU-Tagessalden')
      OR (NAME = 'REP_FIBU7' AND WERT = 'Buchungsjournal') OR (NAME = 'REP_FIBU8' AND WERT = 'Saldenliste')
      OR (NAME = 'REP_FIBU9' AND WERT = 'FIBU-EA-Rechnung') OR (NAME = 'REP_FIBU10' AND WERT = 'FIBU-Tagessalden')) = 6) THEN
  BEGIN
    UPDATE OPTIONS SET WERT = 'Buchungssummen' WHERE NAME = 'REP_FIBU5';
    UPDATE OPTIONS SET WERT = 'Kehrbuch mit Rechnungen' WHERE NAME = 'REP_FIBU6';
    UPDATE OPTIONS SET WERT = 'Kundenliste' WHERE NAME = 'REP_FIBU7';
    UPDATE OPTIONS SET WERT = 'Objektliste' WHERE NAME = 'REP_FIBU8';
    UPDATE OPTIONS SET WERT = 'Firmenliste' WHERE NAME = 'REP_FIBU9';
    UPDATE OPTIONS SET WERT = 'Mitarbeiterliste' WHERE NAME = 'REP_FIBU10';
  END
END ^

SET TERM ; ^
COMMIT;
