#pragma once

// The priced properties of the invoice benchmarks: the invoice writer's and the invoice run's.
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QString>

// Properties 1 .. n of 2024 with occupant 1 and firm 1, customer K1, four items on four tariffs with one
// sweep month each (12.00 gross each).
inline void RechnungBenchObjekteAnlegen(fb::Database& db, int anzahl)
{
    fb::testing::execute(db, QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (1, 'Huber')"));
    fb::testing::execute(
        db, QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (1, 'K1', 1, '0')"));
    for (int t = 1; t <= 4; ++t) {
        fb::testing::execute(
            db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES (?, ?, 150, 1)"),
            {QStringLiteral("B%1").arg(t), QStringLiteral("Leistung %1").arg(t)});
        fb::testing::execute(
            db,
            QStringLiteral("INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                           "VALUES (?, ?, 0, '2024-01-01', 10)"),
            {t, QStringLiteral("B%1").arg(t)});
    }
    // Inside the block the variables are the block's own: run as it is, without parameters.
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE N INTEGER = %1; DECLARE I INTEGER = 1; DECLARE T INTEGER; DECLARE K "
            "INTEGER; "
            "BEGIN "
            "WHILE (I <= N) DO BEGIN "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) VALUES (:I, 'B' || :I, "
            "'K1', "
            "1, '0', 'J'); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, FIRMA, QUITTIERUNG, MODUS) VALUES "
            "(:I, "
            "'B' || :I, 2024, 'K1', 1, 1, 'N', 0); "
            "T = 1; WHILE (T <= 4) DO BEGIN K = :I * 10 + :T; "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR, KUNDE) VALUES (:K, 'B' || :I, 'L', "
            ":T, "
            "'K1'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) VALUES (:K, :K, 2024, "
            "'B' || :T, 1, 0, 'FFFFTFFFFFFF'); T = T + 1; END "
            "I = I + 1; END END")
            .arg(anzahl));
}
