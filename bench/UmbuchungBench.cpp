// "Alle umbuchen" of 2,000 bookings of the customer account in one month to another account through the
// re-booking module (each row through CHANGE_BUCHUNG, with its VAT row), and the save; rows per second
// printed (a timed run; the target is under 10 s).
#include "bench/BenchSize.h"
#include "billing/windows/DatenBuchkontoChange.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kBuchungen = BenchSize(2000, 40);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("umbuchungbench.fdb"));
    fb::Database& db = temp.db();
    // 2000 an 4010 with 20 % VAT on the credit side, spread over March.
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE J INTEGER; BEGIN WHILE (I < %1) DO BEGIN "
            "EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', 159, 164, CAST('2025-03-01' AS "
            "TIMESTAMP) + MOD(:I, 28), 1, 10 + MOD(:I, 90), 2, 'B' || :I, 'Zeile ' || :I, "
            "'', '', NULL, NULL, 'S') RETURNING_VALUES :J; I = I + 1; END END")
            .arg(kBuchungen));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMBuchkontoChange> dm(CreateDataModule<TDMBuchkontoChange>());
    dm->LocateKonto(159);
    dm->SetZeitraum(TDMBuchkonto::ZeitraumMonat);
    dm->SetDatum(QDate(2025, 3, 1));
    dm->ApplyParams();
    // The ledger shows every row before the run starts.
    dm->TABuchung->Last();

    QElapsedTimer timer;
    timer.start();
    const int umgebucht = dm->UmbuchenAlle(168, {}, {}, {}, {}, {}, {});
    dm->Save();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    const int verschoben =
        fb::testing::firstColumn(
            db, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE SOLLKTO = 168 AND ISTUST = 'N'"))
            .value(0)
            .toInt();
    std::printf("%d bookings re-booked and saved in %.2f s: %.0f rows/s (target: 2,000 under 10 s)\n",
                umgebucht, sekunden, umgebucht / sekunden);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = umgebucht != kBuchungen || verschoben != kBuchungen;
    if (unvollstaendig)
        std::printf("Umbuchungen nicht geschrieben: %d von %d umgebucht, %d verschoben\n", umgebucht,
                    kBuchungen, verschoben);
    return unvollstaendig ? 1 : 0;
}
