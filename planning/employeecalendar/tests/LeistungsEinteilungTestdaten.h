#pragma once

// Sweep-book rows for the day list of EinteilungTestdaten.h.
// E1: one service swept in March, June and September (main time 10, extra time 3, GM 2, one piece), travel
// time 5. E2: one service in June only (GM 1, two pieces). E3: one service in February, not due in June.
inline const char* const kLeistungen[] = {
    "UPDATE OR INSERT INTO TARIF (TARIFNR, NAME, HAUPTZEIT, NEBENZEIT, AKTIVIERT) VALUES ('LE1', 'Fang', 10, "
    "3, "
    "'J') MATCHING (TARIFNR)",
    "UPDATE OBJEKT_JAHR SET WEGZEIT = 5 WHERE OBJEKT = 'E1'",
    "UPDATE OBJEKT_JAHR SET WEGZEIT = 4 WHERE OBJEKT = 'E2'",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
    "(9101, 'E1', "
    "'K1', 1, 'Fang', 1, 'FFTFFTFFTFFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK, GM) VALUES "
    "(9101, 9101, "
    "2026, 'LE1', 'FFTFFTFFTFFF', '', '', 1, 2)",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
    "(9102, 'E2', "
    "'K1', 1, 'Fang', 1, 'FFFFFTFFFFFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK, GM) VALUES "
    "(9102, 9102, "
    "2026, 'LE1', 'FFFFFTFFFFFF', '', '', 2, 1)",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
    "(9103, 'E3', "
    "'K1', 1, 'Fang', 1, 'FTFFFFFFFFFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK, GM) VALUES "
    "(9103, 9103, "
    "2026, 'LE1', 'FTFFFFFFFFFF', '', '', 1, 1)",
};
