// A tariff gets a new dated price, then every property of a large database is re-priced for the whole
// year with one engine. Printed: properties and priced lines per second.
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/TDMDBConnect.h"
#include "foundation/ZPMemTab.h"
#include "foundation/ZPTransaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kObjekte = BenchSize(20000, 200);
constexpr int kTarife = 20;

// The rows are made by the server: one block per table.
void fuelleDatenbank(fb::Database& db)
{
    // The customer's key comes from the generator and the second price class is numbered whether or not
    // the base rows have it: the base rows keep theirs.
    fb::testing::execute(
        db, QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, RABATT) VALUES (GEN_ID(G$ID, 1), 'K1', 0)"));
    fb::testing::execute(
        db, QStringLiteral("UPDATE OR INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Zwei') MATCHING (ID)"));
    fb::testing::execute(db, QStringLiteral(
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                     "WHILE (I < %1) DO BEGIN "
                     "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('B' || :I, 'Tarif ' || :I, 150); "
                     "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                     "VALUES (1000 + :I * 2, 'B' || :I, 0, '2024-01-01', 10 + :I); "
                     "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                     "VALUES (1001 + :I * 2, 'B' || :I, 1, '2024-01-01', 12 + :I); "
                     "I = I + 1; END END")
                     .arg(kTarife));
    fb::testing::execute(db, QStringLiteral(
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("pricebench.fdb"));
    std::printf("Filling %d properties of three items over %d tariffs ...\n", kObjekte, kTarife);
    fuelleDatenbank(temp.db());
    // The new dated price of one tariff.
    fb::testing::execute(temp.db(), QStringLiteral("INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                                       "VALUES (5000, 'B3', 0, '2024-07-01', 99)"));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMPreise> engine(CreateDataModule<TDMPreise>());
    engine->SetJahr(2024);
    engine->SetTransaction(&connection->Transaction());
    engine->SetReadTransaction(&connection->Transaction());
    if (!connection->Transaction().Active()) connection->Transaction().StartTransaction();
    engine->Probemodus = true;
    engine->SetVonMonat(1);
    engine->SetBisMonat(12);

    QElapsedTimer timer;
    timer.start();
    qint64 zeilen = 0;
    int objekte = 0;
    Currency summe;
    for (int i = 0; i < kObjekte; ++i) {
        Currency netto, ust, brutto;
        if (engine->CalcObjekt(QStringLiteral("O%1").arg(i), netto, ust, brutto)) ++objekte;
        zeilen += engine->TARechnung->RecordCount();
        summe += netto;
    }
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%d properties priced (%lld lines) in %.2f s: %.0f properties/s, %.0f lines/s; net total %s\n",
                objekte, static_cast<long long>(zeilen), sekunden, objekte / sekunden, zeilen / sekunden,
                summe.format(2, Currency::Symbol::None).toUtf8().constData());
    return 0;
}
