#pragma once

// The tours and properties the tour tests share, all of 2024:
//   Tours 10 (sweep day 1, "A"), 11 (2, "A"), 12 (3, "B"), 13 (4), 20 (5), 21 (6), 30 (7, inactive).
//   TT1 tour 11 pass 1 (place 1) and tour 12 pass 2; March and September, a 30-minute service.
//   TT2 tour 11 pass 1 (place 2); March, a 45-minute service.
//   TT3 tour 11 pass 1 (place 3); March, a 30-minute service.
//   TT4 tour 12 pass 1; June.   TT5 tour 13 pass 1; June.   TT6 tour 20 pass 1; May.
//   TTF tour 12 pass 1; June: a trigger refuses to change its tours (an object that cannot be moved).
// Tour 11 has the date 12 March 2024 with employee "B", tour 12 the date 18 September 2024 with "C".
#include <QString>
#include <QStringList>

inline QStringList TourTestdaten()
{
    QStringList sql = {
        "DELETE FROM TERMIN WHERE OBJEKT STARTING WITH 'TT'",
        "DELETE FROM KEHRBUCH WHERE PLANLEISTUNG BETWEEN 98000 AND 98999",
        "DELETE FROM PLANLEISTUNG WHERE OBJEKT STARTING WITH 'TT'",
        "DELETE FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'TT'",
        "DELETE FROM OBJEKT WHERE NUMMER STARTING WITH 'TT'",
        "DELETE FROM TOURDATUM",
        "DELETE FROM TOUR",
        "DELETE FROM TARIF WHERE TARIFNR IN ('TT30', 'TT45')",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, TERMINEVERGEBEN) "
        "VALUES ('TT30', 'Kehrung 30', 150, 30, 'J')",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, TERMINEVERGEBEN) "
        "VALUES ('TT45', 'Kehrung 45', 150, 45, 'J')",
        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (10, '10', 1, 'A', 'J')",
        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (11, 'Nord', 2, 'A', 'J')",
        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (12, 'Süd', 3, 'B', 'J')",
        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (13, '13', 4, NULL, 'J')",
        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (20, '20', 5, 'AB', 'J')",
        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (21, '21', 6, 'O''B', 'J')",
        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (30, '30', 7, 'A', 'N')",
        "INSERT INTO TOURDATUM (TOURID, JAHR, MITARBEITER, DATUM) VALUES (11, 2024, 'B', '2024-03-12')",
        "INSERT INTO TOURDATUM (TOURID, JAHR, MITARBEITER, DATUM) VALUES (12, 2024, 'C', '2024-09-18')",
    };
    struct Objekt
    {
        const char* nummer;
        int id;
        const char* tarif;
        const char* kehrung;
        const char* kehrgang;
        const char* status;
        const char* touren; // TOUR1 .. TOUR6 and SORT1 .. SORT6 as SQL values
    };
    const Objekt objekte[] = {
        {"TT1", 98001, "TT30", "FFTFFFFFTFFF", "221111", "002000002000",
         "11, 12, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, NULL"},
        {"TT2", 98002, "TT45", "FFTFFFFFFFFF", "211111", "002000000000",
         "11, NULL, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, NULL, NULL"},
        {"TT3", 98003, "TT30", "FFTFFFFFFFFF", "211111", "002000000000",
         "11, NULL, NULL, NULL, NULL, NULL, 3, NULL, NULL, NULL, NULL, NULL"},
        {"TT4", 98004, "TT30", "FFFFFTFFFFFF", "211111", "000002000000",
         "12, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL"},
        {"TT5", 98005, "TT30", "FFFFFTFFFFFF", "211111", "000002000000",
         "13, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL"},
        {"TT6", 98006, "TT30", "FFFFTFFFFFFF", "211111", "000020000000",
         "20, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL"},
        {"TTF", 98007, "TT30", "FFFFFTFFFFFF", "211111", "000002000000",
         "12, NULL, NULL, NULL, NULL, NULL, 2, NULL, NULL, NULL, NULL, NULL"},
    };
    for (const Objekt& o : objekte) {
        const QString nr = QString::fromLatin1(o.nummer);
        const QString id = QString::number(o.id);
        sql << QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (%1, '%2', 2024)").arg(id, nr)
            << QStringLiteral(
                   "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, MITARBEITER, WEGZEIT, TOURFOLGE, KEHRGANG, "
                   "ARBEITSSTATUS, TOUR1, TOUR2, TOUR3, TOUR4, TOUR5, TOUR6, SORT1, SORT2, SORT3, SORT4, "
                   "SORT5, SORT6) VALUES (%1, '%2', 2024, 'A', 0, '%2', '%3', '%4', %5)")
                   .arg(id, nr, QString::fromLatin1(o.kehrgang), QString::fromLatin1(o.status),
                        QString::fromLatin1(o.touren))
            << QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (%1, '%2', '%3')")
                   .arg(id, nr, QString::fromLatin1(o.kehrung))
            << QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
                              "VALUES (%1, %1, 2024, '%2', '%3')")
                   .arg(id, QString::fromLatin1(o.tarif), QString::fromLatin1(o.kehrung));
    }
    return sql;
}

// One line per sweep appointment of the TT properties: property, month, day and time, employee.
inline QString TourTermineAbfrage()
{
    return QStringLiteral("SELECT TRIM(T.OBJEKT || ' ' || T.MONAT || ' ' "
                          "|| LPAD(CAST(EXTRACT(DAY FROM T.DATUM) AS VARCHAR(2)), 2, '0') || '.' "
                          "|| LPAD(CAST(EXTRACT(MONTH FROM T.DATUM) AS VARCHAR(2)), 2, '0') || ' ' "
                          "|| LPAD(CAST(EXTRACT(HOUR FROM T.DATUM) AS VARCHAR(2)), 2, '0') || ':' "
                          "|| LPAD(CAST(EXTRACT(MINUTE FROM T.DATUM) AS VARCHAR(2)), 2, '0') || ' ' "
                          "|| COALESCE(T.MITARBEITER, '-')) "
                          "FROM TERMIN T WHERE T.OBJEKT STARTING WITH 'TT' AND T.TERMINTYP = 1 "
                          "ORDER BY T.OBJEKT, T.MONAT");
}
