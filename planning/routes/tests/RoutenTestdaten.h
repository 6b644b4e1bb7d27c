#pragma once

// The routes, properties and calendars the route planning tests share, all of 2025:
//   Routes 9101 "Nord" (type "4"), 9102 "Süd" (type "2", sweep day 6), 9103 "Teil" (type "6"),
//   9104 "Alt" (type "0", deactivated, no properties).
//   Employees "A" and "B"; a firm calendar (ID 9201) and one of "A" (9202) for 2025, none of "B".
//   Tariff RT30 gives appointments (30 + 10 minutes), RTX does not.
//   RP01 9101 A  March                      RP06 9102 A  Mar, Jun, Sep, Dec; a March date
//   RP02 9101 B  Jan, Mar, Jul, Oct         RP07 9102 B  March
//   RP03 9101 A  March and (second service) October
//   RP04 9101 A  March, year deactivated    RP08 9103 A  May
//   RP05 9101 A  March, tariff RTX only     RP09 9101, second route 9103, B  May
//   RP10 9102 A  March, its service on route 9101
// The occupants live at Hauptstraße 11 - n, so that the address order is the reverse of the numbers;
// the sweep books count down from 20 the same way. Appointments (type 1) on 12 March 2025 for RP01 (by
// "A", from 08:00) and RP06 (by "B"); RP02 has a type-2 appointment that day and RP03 a sweep on 13 March.
#include <QString>
#include <QStringList>

inline QStringList RoutenTestdaten()
{
    QStringList sql = {
        "DELETE FROM TERMIN WHERE OBJEKT STARTING WITH 'RP'",
        "DELETE FROM KEHRBUCH WHERE PLANLEISTUNG BETWEEN 97000 AND 97999",
        "DELETE FROM PLANLEISTUNG WHERE OBJEKT STARTING WITH 'RP'",
        "DELETE FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'RP'",
        "DELETE FROM OBJEKT WHERE NUMMER STARTING WITH 'RP'",
        "DELETE FROM ROUTE_TERMINE",
        "DELETE FROM KALENDER",
        "DELETE FROM ROUTE WHERE ID BETWEEN 9100 AND 9199",
        "DELETE FROM MITARBEITER WHERE ID IN (9001, 9002)",
        "DELETE FROM PERSON WHERE ID BETWEEN 97000 AND 97999",
        "DELETE FROM ADRESSE WHERE ID = 97000",
        "DELETE FROM ORT WHERE ID = 97000",
        "DELETE FROM TARIF WHERE TARIFNR IN ('RT30', 'RTX')",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, NEBENZEIT, TERMINEVERGEBEN) "
        "VALUES ('RT30', 'Kehrung', 150, 30, 10, 'J')",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, NEBENZEIT, TERMINEVERGEBEN) "
        "VALUES ('RTX', 'Verwaltung', 150, 5, 0, 'N')",
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT, PLANUNGSTYP, KEHRTAG) "
        "VALUES (9101, 'Nord', 'Route Nord', 'J', '4', 0)",
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT, PLANUNGSTYP, KEHRTAG, M1) "
        "VALUES (9102, 'Süd', 'Route Süd', 'J', '2', 6, 77)",
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT, PLANUNGSTYP, KEHRTAG) "
        "VALUES (9103, 'Teil', 'Teilroute', 'J', '6', 0)",
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT, PLANUNGSTYP, KEHRTAG) "
        "VALUES (9104, 'Alt', 'Alte Route', 'N', '0', 0)",
        "INSERT INTO ORT (ID, PLZ, ORT) VALUES (97000, '6020', 'Innsbruck')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (97000, 'Hauptstraße', 97000)",
        "INSERT INTO PERSON (ID, NAME1) VALUES (97901, 'Anna Mitarbeiter')",
        "INSERT INTO PERSON (ID, NAME1) VALUES (97902, 'Bert Mitarbeiter')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9001, 'A', 97901, 'J')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9002, 'B', 97902, 'J')",
        "INSERT INTO KALENDER (ID, JAHR, GESELLE, VERERBT) VALUES (9201, 2025, NULL, 'N')",
        "INSERT INTO KALENDER (ID, JAHR, GESELLE, VERERBT) VALUES (9202, 2025, 'A', 'N')",
        "INSERT INTO KALENDER (ID, JAHR, GESELLE, VERERBT) VALUES (9203, 2024, NULL, 'N')",
    };
    struct Leistung
    {
        const char* tarif;
        const char* kehrung;
        const char* route; // the sweep-book row's own route, "NULL" for none
        const char* plantag;
    };
    struct Objekt
    {
        int n;
        const char* route;
        const char* route2;
        const char* mitarbeiter;
        const char* aktiviert;
        Leistung leistungen[2];
    };
    const Objekt objekte[] = {
        {1, "9101", "NULL", "A", "J", {{"RT30", "FFTFFFFFFFFF", "NULL", ""}, {}}},
        {2, "9101", "NULL", "B", "J", {{"RT30", "TFTFFFTFFTFF", "NULL", ""}, {}}},
        {3,
         "9101",
         "NULL",
         "A",
         "J",
         {{"RT30", "FFTFFFFFFFFF", "NULL", ""}, {"RT30", "FFFFFFFFFTFF", "NULL", ""}}},
        {4, "9101", "NULL", "A", "N", {{"RT30", "FFTFFFFFFFFF", "NULL", ""}, {}}},
        {5, "9101", "NULL", "A", "J", {{"RTX", "FFTFFFFFFFFF", "NULL", ""}, {}}},
        {6, "9102", "NULL", "A", "J", {{"RT30", "FFTFFTFFTFFT", "NULL", "++1203+++++++++"}, {}}},
        {7, "9102", "NULL", "B", "J", {{"RT30", "FFTFFFFFFFFF", "NULL", ""}, {}}},
        {8, "9103", "NULL", "A", "J", {{"RT30", "FFFFTFFFFFFF", "NULL", ""}, {}}},
        {9, "9101", "9103", "B", "J", {{"RT30", "FFFFTFFFFFFF", "NULL", ""}, {}}},
        {10, "9102", "NULL", "A", "J", {{"RT30", "FFTFFFFFFFFF", "9101", ""}, {}}},
    };
    for (const Objekt& o : objekte) {
        const QString nr = QStringLiteral("RP%1").arg(o.n, 2, 10, QLatin1Char('0'));
        const QString person = QString::number(97000 + o.n);
        sql << QStringLiteral(
                   "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (%1, 'Bewohner %2', 97000, %3)")
                   .arg(person, nr)
                   .arg(11 - o.n)
            << QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR, KUNDE) VALUES (%1, '%2', 2025, 'K%3')")
                   .arg(person, nr)
                   .arg(o.n)
            << QStringLiteral(
                   "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT, BEWOHNER, KEHRBUCH, ROUTE, "
                   "ROUTE2, MITARBEITER, WEGZEIT) VALUES (%1, '%2', 2025, '%3', %1, '%4', %5, %6, '%7', 5)")
                   .arg(person, nr, QString::fromLatin1(o.aktiviert), QString::number(20 - o.n),
                        QString::fromLatin1(o.route), QString::fromLatin1(o.route2),
                        QString::fromLatin1(o.mitarbeiter));
        for (int i = 0; i < 2; ++i) {
            const Leistung& l = o.leistungen[i];
            if (!l.tarif) continue;
            const QString id = QString::number(97000 + o.n * 10 + i);
            sql << QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN, LFDNR) VALUES (%1, "
                                  "'%2', '%3', %4)")
                       .arg(id, nr, QString::fromLatin1(l.kehrung))
                       .arg(i + 1)
                << QStringLiteral(
                       "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, ROUTE, PLANTAG, "
                       "AKTIVIERT) VALUES (%1, %1, 2025, '%2', '%3', %4, '%5', 'J')")
                       .arg(id, QString::fromLatin1(l.tarif), QString::fromLatin1(l.kehrung),
                            QString::fromLatin1(l.route), QString::fromLatin1(l.plantag));
        }
    }
    sql << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, VONZEIT) "
           "VALUES (97101, 'RP01', 2025, 3, '2025-03-12 08:00', 1, 'A', 800)"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, VONZEIT) "
           "VALUES (97106, 'RP06', 2025, 3, '2025-03-12 10:00', 1, 'B', 1000)"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) "
           "VALUES (97102, 'RP02', 2025, 3, '2025-03-12 09:00', 2, 'B')"
        << "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) "
           "VALUES (97103, 'RP03', 2025, 3, '2025-03-13 09:00', 1, 'A')";
    return sql;
}
