#pragma once

#include <QStringList>

// Two active employees (E red, F green) and an inactive G, two routes, four properties of 2025 (MK1 and
// MK2 on route R1 with E, MK3 and MK4 on R2 with F) in two towns, and appointments of 10 March 2025: MK1 a
// sweep at 00:00 with the window 08:30-09:30, MK2 a sweep at 14:15 (window 09:00, 45 minutes), MK3 a sweep
// at 10:00 done at 10:30, MK4 a measurement (type 9) at 11:00; MK1 also a sweep on 11 March; measurements
// of every property on 12 March at 08:00 (F). Route R1 has the month-rule date row of 2025 (10 March,
// 14 April); R2 has a general row (12 March) and F an own row (10 March).
inline QStringList KalenderTestdaten()
{
    return {
        "INSERT INTO ORT (ID, PLZ, ORT) VALUES (98001, '5020', 'Salzburg')",
        "INSERT INTO ORT (ID, PLZ, ORT) VALUES (98002, '4020', 'Linz')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (98011, 'Bergstraße', 98001)",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (98012, 'Am Bach', 98002)",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (98013, 'Am Bach', 98001)",
        "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (98021, 'Huber', 'Anna', 98011, 5)",
        "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (98022, 'Berger', 'Max', 98012, 2)",
        "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, HNRTXT) VALUES (98023, 'Maier', 'Eva', 98013, "
        "1, "
        "'b')",
        "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, HNRTXT) VALUES (98024, 'Maier', 'Otto', "
        "98013, 1, "
        "'a')",
        "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (98031, 'Ebner', 'Eva')",
        "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (98032, 'Fuchs', 'Franz')",
        "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (98033, 'Gruber', 'Gerd')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV, FARBE) VALUES (98041, 'E', 98031, 'J', "
        "255)",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV, FARBE) VALUES (98042, 'F', 98032, 'J', "
        "65280)",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV, FARBE) VALUES (98043, 'G', 98033, 'N', 0)",
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (98051, 'R1', 'Nordroute')",
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (98052, 'R2', 'Südroute')",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (98061, 'MK1', 'KU2', 98021, 2025)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (98062, 'MK2', 'KU3', 98022, 2025)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (98063, 'MK3', 'KU1', 98023, 2025)",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (98064, 'MK4', 'KU4', 98024, 2025)",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, MITARBEITER, WEGZEIT) "
        "VALUES "
        "(98071, 'MK1', 2025, 'KU2', 98021, 98051, 'K3', 'E', 10)",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, MITARBEITER) VALUES "
        "(98072, 'MK2', 2025, 'KU3', 98022, 98051, 'K1', 'E')",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, MITARBEITER) VALUES "
        "(98073, 'MK3', 2025, 'KU1', 98023, 98052, 'K2', 'F')",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ROUTE, KEHRBUCH, MITARBEITER) VALUES "
        "(98074, 'MK4', 2025, 'KU4', 98024, 98052, 'K4', 'F')",
        "DELETE FROM TERMINTYPEN WHERE ID = 9",
        "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT) VALUES (9, 'Messung', 16711680, NULL)",
        "UPDATE TERMINTYPEN SET FARBE = 255, FARBEERLEDIGT = 8421504 WHERE ID = 1",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, VONZEIT, BISZEIT, MITARBEITER, TERMINTYP, HK) "
        "VALUES "
        "(98101, 'MK1', 2025, 3, '2025-03-10', 830, 930, 'E', 1, 'N')",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, VONZEIT, ZEIT, MITARBEITER, TERMINTYP, HK) "
        "VALUES "
        "(98102, 'MK2', 2025, 3, '2025-03-10 14:15', 900, 45, 'E', 1, 'N')",
        "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, STATUSID) "
        "VALUES "
        "(98111, 'MK3', 2025, 3, '2025-03-10 10:30', 'F', 1, 101)",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK, ERLEDIGTID) VALUES "
        "(98103, 'MK3', 2025, 3, '2025-03-10 10:00', 'F', 1, 'N', 98111)",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK) VALUES "
        "(98104, 'MK4', 2025, '2025-03-10 11:00', 20, 'F', 9, 'N')",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
        "(98105, 'MK1', 2025, 3, '2025-03-11 08:00', 'E', 1, 'N')",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK) SELECT 98120 + O.ID - "
        "98060, "
        "O.NUMMER, 2025, '2025-03-12 08:00', 'F', 9, 'N' FROM OBJEKT O WHERE O.NUMMER STARTING WITH 'MK'",
        "INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, TERMIN3, TERMIN4) VALUES "
        "(98081, 98051, 2025, 12, '2025-03-10', '2025-04-14')",
        "INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, TERMIN3) VALUES "
        "(98082, 98052, 2025, 12, '2025-03-12')",
        "INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER, TERMIN3) VALUES "
        "(98083, 98052, 2025, 12, 'F', '2025-03-10')",
    };
}

// The appointments of the test data as made, whatever a test before moved, saved or added: run before
// each test of a suite that shares its database.
inline QStringList KalenderTermineWieAngelegt()
{
    QStringList statements{"DELETE FROM TERMIN WHERE OBJEKT STARTING WITH 'MK' OR ID BETWEEN 98100 AND 98199"};
    for (const QString& sql : KalenderTestdaten())
        if (sql.startsWith(QLatin1String("INSERT INTO TERMIN ("))) statements << sql;
    return statements;
}
