#pragma once

#include "foundation/data/ConnectionGlobals.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The moment the tests of the assignment take as now.
inline const QDateTime kEinteilungJetzt(QDate(2026, 6, 1), QTime(10, 0));

// Working year 2026, no report selection left over, the office installation.
inline void EinteilungUmgebung()
{
    SetOptionDirect(1, 2026);
    SetOptionDirect(104, 2026);
    SetOptionDirect(210, 0);
    ClearReportSelection();
    ReportSelection().Jahr = 2026;
    SetServerStation(true);
}

// A day list of employee "A" on 15 June 2026 (sweep appointments of the five properties E1 to E5 from
// 08:00 on) and the special work of the properties, dated from a fixed moment "jetzt": E1 an open
// measurement (type 3, "Messung") due in 364 days with its appointment on 20 June 2026 09:00 (employee B,
// window 09:00-10:00), E2 one due in 366 days without an appointment, E3 one done 350 days ago, E4 one
// done 370 days ago and an open sweep task ("Kehrung", type 1) with its sweep appointment, E5 none. Two
// appointments of A on 16 June 2026 (E1 at 07:05:50, E2 at 13:45).
inline QStringList EinteilungTestdaten(const QDateTime& Jetzt)
{
    const auto tag = [&](int Tage) {
        return Jetzt.date().addDays(Tage).toString(QStringLiteral("yyyy-MM-dd"));
    };
    QStringList sql = {
        "DELETE FROM TERMIN",
        "UPDATE TERMINERLEDIGT SET LOCKED = 'N'",
        "DELETE FROM TERMINERLEDIGT",
        "DELETE FROM AUFGABEN",
        "DELETE FROM KEHRBUCH",
        "DELETE FROM PLANLEISTUNG",
        "DELETE FROM PARTEI",
        "DELETE FROM OBJEKT_JAHR_RECH",
        "DELETE FROM OBJEKT_JAHR",
        "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
        "DELETE FROM KUNDE",
        "DELETE FROM MITARBEITER",
        "DELETE FROM KALENDER",
        "DELETE FROM EINGABE WHERE TYP = 46",
        "DELETE FROM PERSON WHERE ID >= 1000",
        "DELETE FROM ADRESSE",
        "DELETE FROM ORT",
        "INSERT INTO ORT (ID, PLZ, ORT) VALUES (801, '6020', 'Innsbruck')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (802, 'Anichstraße', 801)",
        "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (5100, 'Gruber', 'Franz')",
        "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (5101, 'Huber', 802, 3)",
        "INSERT INTO PERSON (ID, NAME1) VALUES (5102, 'Moser')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9911, 'A', 5100, 'J')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9912, 'B', 5102, 'J')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (6101, 'K1', 5101)",
        "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9801, 'Messung', 46)",
        "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9802, 'Kehrung', 46)",
    };
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString::number(i);
        sql << QStringLiteral(
                   "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT, KEHRBUCH) VALUES (610%1, "
                   "'E%1', 'K1', 5101, 'J', 'KB%1')")
                   .arg(n)
            << QStringLiteral(
                   "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS, MITARBEITER) "
                   "VALUES (710%1, 'E%1', 2026, 'K1', 5101, '000000000000', 'A')")
                   .arg(n)
            << QStringLiteral(
                   "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (710%1, 'E%1', 2026, 0)")
                   .arg(n)
            << QStringLiteral(
                   "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES "
                   "(770%1, 'E%1', 2026, 6, '2026-06-15 %2:00', 1, 'A')")
                   .arg(n, QString::number(7 + i));
    }
    sql << QStringLiteral("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, FAELLIGBIS, "
                          "NAECHSTERTERMIN, MITARBEITER) VALUES (8101, 'E1', 3, 12, 'Messung', '%1', "
                          "'2026-06-20 09:00', 'A')")
               .arg(tag(364))
        << QStringLiteral(
               "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, AUFGABENID, "
               "VONZEIT, BISZEIT, BEZEICHNUNG) VALUES (8201, 'E1', 2026, 6, '2026-06-20 09:00', 3, 'B', "
               "8101, 900, 1000, 'Messung')")
        << QStringLiteral(
               "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, FAELLIGBIS) VALUES "
               "(8102, 'E2', 3, 12, 'Messung', '%1')")
               .arg(tag(366))
        << QStringLiteral(
               "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, FAELLIGBIS) VALUES "
               "(8103, 'E3', 3, 0, 'Messung', '%1')")
               .arg(tag(-360))
        << QStringLiteral(
               "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, AUFGABENID, "
               "MITARBEITER) VALUES (8303, 'E3', 2025, 6, '%1 10:00', 3, 8103, 'A')")
               .arg(tag(-350))
        << QStringLiteral(
               "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, FAELLIGBIS) VALUES "
               "(8104, 'E4', 3, 0, 'Messung', '%1')")
               .arg(tag(-380))
        << QStringLiteral(
               "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, AUFGABENID, "
               "MITARBEITER) VALUES (8304, 'E4', 2025, 5, '%1 10:00', 3, 8104, 'A')")
               .arg(tag(-370))
        << QStringLiteral("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, FAELLIGBIS, "
                          "NAECHSTERTERMIN) VALUES (8105, 'E4', 1, 0, 'Kehrung', '%1', '2026-06-22 08:00')")
               .arg(tag(10))
        << QStringLiteral(
               "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, AUFGABENID) "
               "VALUES (8205, 'E4', 2026, 6, '2026-06-22 08:00', 1, 'A', 8105)")
        << QStringLiteral(
               "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES "
               "(8211, 'E1', 2026, 6, '2026-06-16 07:05:50', 2, 'A')")
        << QStringLiteral(
               "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES "
               "(8212, 'E2', 2026, 6, '2026-06-16 13:45', 5, 'A')");
    return sql;
}
