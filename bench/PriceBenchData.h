#pragma once

// The price benchmarks' database: 20,000 properties (200 in the test run) of three service items each over
// 20 tariffs in two price classes, all in 2024.
#include "bench/BenchSize.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "tariffs/engine/DatenPreise.h"

#include <QString>
#include <memory>

namespace pricebench {

inline const int kObjekte = BenchSize(20000, 200);
constexpr int kTarife = 20;

// The rows are made by the server: one block per table.
inline void fuelleDatenbank(fb::Database& db)
{
    // The customer's key comes from the generator and the second price class is numbered whether or not
    // the base rows have it: the base rows keep theirs.
    fb::testing::execute(
        db, QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, RABATT) VALUES (GEN_ID(G$ID, 1), 'K1', 0)"));
    fb::testing::execute(
        db, QStringLiteral("UPDATE OR INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Zwei') MATCHING (ID)"));
    fb::testing::execute(
        db, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                "WHILE (I < %1) DO BEGIN "
                "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('B' || :I, 'Tarif ' || :I, 150); "
                "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                "VALUES (1000 + :I * 2, 'B' || :I, 0, '2024-01-01', 10 + :I); "
                "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                "VALUES (1001 + :I * 2, 'B' || :I, 1, '2024-01-01', 12 + :I); "
                "I = I + 1; END END")
                .arg(kTarife));
    fb::testing::execute(
        db, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE J INTEGER; BEGIN "
                "WHILE (I < %1) DO BEGIN "
                "INSERT INTO OBJEKT (ID, NUMMER) VALUES (100000 + :I, 'O' || :I); "
                "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT, QUITTIERUNG, PREISKLASSE) "
                "VALUES (100000 + :I, 'O' || :I, 2024, 'K1', 'N', 'N', MOD(:I, 2)); "
                "J = 0; WHILE (J < 3) DO BEGIN "
                "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) "
                "VALUES (200000 + :I * 3 + :J, 'O' || :I, 'Leistung', :J); "
                "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
                "VALUES (200000 + :I * 3 + :J, 200000 + :I * 3 + :J, 2024, 'B' || MOD(:I + :J * 7, %2), "
                "1, 0, 'TFFFFTFFFFTF'); "
                "J = J + 1; END "
                "I = I + 1; END END")
                .arg(kObjekte)
                .arg(kTarife));
}

// The program's connection to the database, attached.
inline std::unique_ptr<TDMDBConnect> verbinden(const fb::ConnectionParams& params)
{
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(params);
    connection->DB().attach();
    return connection;
}

// One engine on the connection's transaction that prices whole years of 2024 for trial.
inline std::unique_ptr<TDMPreise> jahresEngine(TDMDBConnect& connection)
{
    std::unique_ptr<TDMPreise> engine(CreateDataModule<TDMPreise>());
    engine->SetJahr(2024);
    engine->SetTransaction(&connection.Transaction());
    engine->SetReadTransaction(&connection.Transaction());
    if (!connection.Transaction().Active()) connection.Transaction().StartTransaction();
    engine->Probemodus = true;
    engine->SetVonMonat(1);
    engine->SetBisMonat(12);
    return engine;
}

} // namespace pricebench
