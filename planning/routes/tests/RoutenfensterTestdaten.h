#pragma once

// Routes of type "4" (IDs 9301..), two active employees "A" (Anna) and "B" (Bert), and properties RF00001..
// spread over the routes in turn, odd numbers to "A", even ones to "B"; each has one service of tariff
// RF60 (60 minutes, appointments given) sweeping in March and June of 2025, no travel time. Route r's code
// of month m is m * 100 + r: the r-th working day of every month. Every other route and employee is
// deactivated, and no calendar exists.
#include <QString>
#include <QStringList>

inline QStringList RoutenfensterTestdaten(int Objekte, int Routen)
{
    QStringList sql = {
        "DELETE FROM TERMIN",
        "DELETE FROM ROUTE_TERMINE",
        "DELETE FROM KALENDER",
        "UPDATE ROUTE SET AKTIVIERT = 'N'",
        "UPDATE MITARBEITER SET AKTIV = 'N'",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, NEBENZEIT, TERMINEVERGEBEN) "
        "VALUES ('RF60', 'Kehrung', 150, 60, 0, 'J')",
        "INSERT INTO ORT (ID, PLZ, ORT) VALUES (98000, '6020', 'Innsbruck')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (98000, 'Bergweg', 98000)",
        "INSERT INTO PERSON (ID, NAME1) VALUES (98001, 'Anna Mitarbeiter')",
        "INSERT INTO PERSON (ID, NAME1) VALUES (98002, 'Bert Mitarbeiter')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9301, 'A', 98001, 'J')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9302, 'B', 98002, 'J')",
    };
    for (int r = 1; r <= Routen; ++r) {
        QStringList codes;
        for (int m = 1; m <= 12; ++m)
            codes << QString::number(m * 100 + r);
        sql << QStringLiteral(
                   "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT, PLANUNGSTYP, KEHRTAG, "
                   "M1, M2, M3, M4, M5, M6, M7, M8, M9, M10, M11, M12) VALUES (%1, 'R%2', 'Route %2', 'J', "
                   "'4', 0, %3)")
                   .arg(9300 + r)
                   .arg(r)
                   .arg(codes.join(QStringLiteral(", ")));
    }
    // One block, so that thousands of properties need no thousands of round trips.
    sql << QStringLiteral(
               "EXECUTE BLOCK AS\n"
               "DECLARE VARIABLE I INTEGER = 1;\n"
               "DECLARE VARIABLE NR VARCHAR(10);\n"
               "DECLARE VARIABLE ID INTEGER;\n"
               "BEGIN\n"
               "  WHILE (I <= %1) DO BEGIN\n"
               "    NR = 'RF' || LPAD(CAST(I AS VARCHAR(5)), 5, '0');\n"
               "    ID = 200000 + I;\n"
               "    INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (:ID, 'Bewohner ' || :NR, 98000, "
               ":I);\n"
               "    INSERT INTO OBJEKT (ID, NUMMER, JAHR, KUNDE) VALUES (:ID, :NR, 2025, 'K' || :I);\n"
               "    INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT, BEWOHNER, KEHRBUCH, ROUTE, "
               "MITARBEITER, "
               "WEGZEIT)\n"
               "      VALUES (:ID, :NR, 2025, 'J', :ID, :I, 9301 + MOD(:I - 1, %2), IIF(MOD(:I, 2) = 1, 'A', "
               "'B'), 0);\n"
               "    INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN, LFDNR) VALUES (:ID, :NR, "
               "'FFTFFTFFFFFF', 1);\n"
               "    INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, KEHRUNG, ROUTE, PLANTAG, "
               "AKTIVIERT)\n"
               "      VALUES (:ID, :ID, 2025, 'RF60', 1, 'FFTFFTFFFFFF', NULL, '', 'J');\n"
               "    I = I + 1;\n"
               "  END\n"
               "END")
               .arg(Objekte)
               .arg(Routen);
    return sql;
}
