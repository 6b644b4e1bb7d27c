/* Die Kehrmonate eines Objekts nach der Tarifart (KATART): die Kehrpreisdeckelung vergleicht damit die
   Kehrungen zweier Jahre, die Preisstatistik zählt damit die Kehrungen je Tarifart. */

SET TERM ^ ;

/* Über die aktiven Leistungen des Objekts im Jahr (Kehrbuchzeile aktiv, geplante Leistung nicht gelöscht),
   deren Tarif die Tarifart KATART hat (ein Tarif ohne Tarifart zählt als 0): KEHRUNG hat "T" in jedem
   Monat, in dem eine von ihnen eine Kehrung hat (ein Zeichen außer "F" und Leerzeichen), sonst "F"; LFDNR
   ist ihre höchste laufende Nummer (0 ohne Leistung), CNT die Zahl der Monate mit "T". Die Zeilen werden
   einmal gelesen, für alle zwölf Monate zugleich. */
CREATE OR ALTER PROCEDURE GET_KEHRUNGNACHART (OBJEKT VARCHAR(10), JAHR INTEGER, KATART INTEGER)
RETURNS (KEHRUNG VARCHAR(12), LFDNR INTEGER, CNT INTEGER)
AS
DECLARE VARIABLE ZEILE VARCHAR(12);
DECLARE VARIABLE NR INTEGER;
DECLARE VARIABLE MASKE VARCHAR(12);
DECLARE VARIABLE M INTEGER;
DECLARE VARIABLE Z CHAR(1);
BEGIN
  MASKE = 'FFFFFFFFFFFF';
  LFDNR = 0;
  FOR SELECT K.KEHRUNG, P.LFDNR
      FROM KEHRBUCH K
      JOIN PLANLEISTUNG P ON P.ID = K.PLANLEISTUNG
      JOIN TARIF T ON T.TARIFNR = K.TARIF
      WHERE P.OBJEKT = :OBJEKT AND K.JAHR = :JAHR AND COALESCE(K.AKTIVIERT, 'J') = 'J'
        AND COALESCE(P.GELOESCHT, 'N') <> 'J' AND COALESCE(T.KATART, 0) = :KATART
      INTO :ZEILE, :NR
  DO
  BEGIN
    IF (COALESCE(NR, 0) > LFDNR) THEN LFDNR = NR;
    M = 1;
    WHILE (M <= 12) DO
    BEGIN
      Z = SUBSTRING(COALESCE(ZEILE, '') FROM M FOR 1);
      IF (Z <> 'F' AND Z <> ' ' AND Z <> '') THEN
        MASKE = SUBSTRING(MASKE FROM 1 FOR M - 1) || 'T' || SUBSTRING(MASKE FROM M + 1);
      M = M + 1;
    END
  END
  KEHRUNG = MASKE;
  CNT = 0;
  M = 1;
  WHILE (M <= 12) DO
  BEGIN
    IF (SUBSTRING(MASKE FROM M FOR 1) = 'T') THEN CNT = CNT + 1;
    M = M + 1;
  END
  SUSPEND;
END ^

SET TERM ; ^
COMMIT;
