// The account ledger of a busy cash account: 50,000 bookings in one year (and as many on other accounts).
// Printed: the time of a "Jahr" reload through the ledger module (parameters written, bookings and
// balances reopened, the first rows read, as the window shows them), then the time to read every row,
// and whether the reload met its target of one second.
#include "bench/BenchSize.h"
#include "billing/core/DatenBuchkonto.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kBuchungen = BenchSize(50000, 500);
constexpr int kKassa = 153;

double sekunden(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("ledgerbench.fdb"));
    // Receipts and payments of the cash account over 2024, and a booking of other accounts beside each.
    temp.db().executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO BUCHUNG (DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, BUCHUNGSTEXT, KUNDE, SOLLKTO, "
            "HABENKTO, BETRAG, UST, BRUTTO, ISTUST) VALUES (CAST('01.01.2024' AS DATE) + MOD(:I, 366), "
            "1 + MOD(:I, 2), 'bk', 'B' || :I, 'Kehrung ' || :I, 'Barzahlung der Rechnung ' || :I, "
            "'K' || MOD(:I, 900), IIF(MOD(:I, 3) = 0, 164, %2), IIF(MOD(:I, 3) = 0, %2, 164), "
            "10.5 + MOD(:I, 100), 0, 10.5 + MOD(:I, 100), 'N'); "
            "INSERT INTO BUCHUNG (DATUM, FIRMA, BUCHUNGSART, SOLLKTO, HABENKTO, BETRAG, UST, BRUTTO, "
            "ISTUST) VALUES (CAST('01.01.2024' AS DATE) + MOD(:I, 366), 1, 'bk', 159, 150, 7, 0, 7, 'N'); "
            "I = I + 1; END END")
            .arg(kBuchungen)
            .arg(kKassa));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMBuchkontoBeleg> dm(CreateDataModule<TDMBuchkontoBeleg>());
    if (!dm->LocateKonto(kKassa)) std::printf("Konto %d nicht gefunden\n", kKassa);
    dm->SetDatum(QDate(2024, 6, 15));
    dm->ApplyParams();

    QElapsedTimer timer;
    timer.start();
    dm->SetZeitraum(TDMBuchkonto::ZeitraumJahr);
    // The tick itself, without the half second the timer waits for further changes.
    dm->ApplyParams();
    const double reload = sekunden(timer);
    dm->TABuchung->FetchAll();
    const double alle = sekunden(timer);

    const int zeilen = dm->TABuchung->RecordCount();
    dm->TABuchung->Last();
    const double letzter = NamedValue(dm->TABuchung, "SUMMESALDO").toDouble();
    const double ende = NamedValue(dm->TASaldo, "ENDSALDO").toDouble();
    std::printf(
        "Ledger of one account, %d bookings in 2024: \"Jahr\" reload %.3f s, all rows read after %.3f s\n",
        zeilen, reload, alle);
    if (!BenchSmall()) std::printf("target: reload under 1 s %s\n", reload < 1.0 ? "met" : "MISSED");
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = zeilen != kBuchungen || letzter != ende;
    if (unvollstaendig)
        std::printf("Kontoblatt nicht geschrieben: %d Zeilen, Saldo %.2f, Endsaldo %.2f\n", zeilen, letzter,
                    ende);
    return unvollstaendig ? 1 : 0;
}
