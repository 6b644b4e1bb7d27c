// The transfer of every route's dates to the properties' sweep appointments, as the full transfer runs
// it: one call per route on the appointment module's own transaction, committed at once. 20 routes of
// planning type "4" over 5,000 property years with four sweep months each. Printed: property years per
// second (the aim is under 10 s for all of them).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTermine.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kObjektjahre = BenchSize(5000, 100);
constexpr int kRouten = 20;
constexpr int kErsteRoute = 1000;
constexpr int kKehrmonate = 4;

// The rows are made by the server: one block per table.
void fuelleDatenbank(fb::Database& db)
{
    fb::testing::execute(db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, TERMINEVERGEBEN) "
                                            "VALUES ('BK', 'Kehrung', 150, 'J')"));
    fb::testing::execute(
        db, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE R INTEGER = 0; BEGIN WHILE (R < %1) DO BEGIN "
                "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, PLANUNGSTYP) VALUES (%2 + :R, 'R' || :R, '4'); "
                "INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, TERMIN1, TERMIN2, TERMIN3, "
                "TERMIN4, TERMIN5, TERMIN6, TERMIN7, TERMIN8, TERMIN9, TERMIN10, TERMIN11, TERMIN12) "
                "VALUES (%2 + :R, %2 + :R, 2024, 12, '2024-01-08', '2024-02-05', '2024-03-04', "
                "'2024-04-08', '2024-05-06', '2024-06-03', '2024-07-08', '2024-08-05', '2024-09-02', "
                "'2024-10-07', '2024-11-04', '2024-12-02'); R = R + 1; END END")
                .arg(kRouten)
                .arg(kErsteRoute));
    fb::testing::execute(
        db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                           "INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (100000 + :I, 'O' || :I, 2024); "
                           "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ROUTE, MITARBEITER) "
                           "VALUES (100000 + :I, 'O' || :I, 2024, %2 + MOD(:I, %3), 'A'); "
                           "INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (200000 + :I, 'O' || :I); "
                           "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
                           "VALUES (200000 + :I, 200000 + :I, 2024, 'BK', 'TFFTFFTFFTFF'); "
                           "I = I + 1; END END")
                .arg(kObjektjahre)
                .arg(kErsteRoute)
                .arg(kRouten));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("routebench.fdb"));
    std::printf("Filling %d property years on %d routes ...\n", kObjektjahre, kRouten);
    fuelleDatenbank(temp.db());

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });
    std::unique_ptr<TDMTermine> termine(CreateDataModule<TDMTermine>(nullptr));
    termine->SetTransaction(&connection->Transaction());

    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < kRouten; ++r)
        termine->ExecAktualisiereRoute(kErsteRoute + r, QString(), true);
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    const int geschrieben =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE TERMINTYP = 1"))
            .value(0)
            .toInt();
    std::printf(
        "%d property years written (%d appointments) in %.2f s: %.0f property years/s (aim: under 10 s)\n",
        kObjektjahre, geschrieben, sekunden, kObjektjahre / sekunden);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = geschrieben != kObjektjahre * kKehrmonate;
    if (unvollstaendig)
        std::printf("Termine nicht geschrieben: %d statt %d\n", geschrieben, kObjektjahre * kKehrmonate);
    termine.reset();
    SetOptionTextReader(nullptr);
    return unvollstaendig ? 1 : 0;
}
