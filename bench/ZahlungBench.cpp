// Exact payments posted through the payment posting module, all in one transaction as a payment batch
// posts them: 5,000 invoices of 120,00 in the journal, each selected by its number and paid in full in
// cash (no difference, no dialog). Printed: postings per second, and the open balance left (0).
#include "bench/BenchSize.h"
#include "billing/core/DatenAusbuchen.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

// Sets both the invoices filled in and the payments tried; the invoice numbers run from 1 to this
// count.
const int kZahlungen = BenchSize(5000, 50);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("zahlungbench.fdb"));
    std::printf("Filling %d invoices in the journal ...\n", kZahlungen);
    // Each invoice gets a RECHNUNG row and a booking of 100 net plus 20 VAT, tied together by the
    // id 100000 + I. For I = 7 that is id 100007, number 2025/1/7 and customer Z7, so no two
    // invoices share a customer.
    fb::testing::execute(
        temp.db(),
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE B INTEGER; BEGIN WHILE (I <= %1) DO "
            "BEGIN INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, "
            "RECHNUNGSBETRAG, NETTOBETRAG, UST, UEBERNOMMEN, SAMMELNR) VALUES (100000 + :I, 2025, 1, "
            ":I, '2025/1/' || :I, 'Z' || :I, '10.03.2025', '24.03.2025', 120, 100, 20, 'J', '0'); "
            "EXECUTE PROCEDURE MACHE_BUCHUNG ('re', 159, 164, '10.03.2025', 1, 100, 20, '2025/1/' || "
            ":I, 'Rechnung', NULL, 'Z' || :I, NULL, 100000 + :I, 'S') RETURNING_VALUES :B; "
            "I = I + 1; END END")
            .arg(kZahlungen));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    int meldungen = 0;
    // An exact payment should raise no message; the count is printed to show whether one came up.
    SetMessageDlgFunction([&](const QString&, TMsgDlgType, int) {
        ++meldungen;
        return int(mrOk);
    });
    std::unique_ptr<TDMAusbuchen> dm(CreateDataModule<TDMAusbuchen>());
    dm->SetBuchungstext(QStringLiteral("Zahlung"));

    int gebucht = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= kZahlungen; ++i) {
        // Buchen works on the selected row, so it runs only after a hit. False keeps the selection
        // on this invoice instead of moving to an earlier one. Account 153 is the cash account
        // that GetBuchungskonto returns as it is.
        if (dm->SelectRechnung(2025, 1, i, false) &&
            dm->Buchen(153, Currency::fromInt(120), QDate(2025, 4, 1)))
            ++gebucht;
    }
    // The check below reads over another connection and sees the payments only once they are
    // committed.
    dm->Transaction()->Commit();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    // Row 0 is the number of payment rows, row 1 the open balance in cents. UNION ALL keeps both
    // rows even when the two numbers are equal.
    const QVariantList pruefung = fb::testing::firstColumn(
        temp.db(), QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BUCHUNGSART = 'zz' UNION ALL SELECT "
                                  "CAST(SUM(SALDO) * 100 AS INTEGER) FROM RECHNUNGSKONTO"));
    std::printf("%d exact payments through Buchen in one transaction in %.2f s: %.0f postings/s\n", gebucht,
                sekunden, gebucht / sekunden);
    std::printf("payment rows %d, open balance left %.2f, messages %d\n", pruefung.value(0).toInt(),
                pruefung.value(1).toDouble() / 100, meldungen);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig =
        gebucht != kZahlungen || pruefung.value(0).toInt() != kZahlungen || pruefung.value(1).toInt() != 0;
    if (unvollstaendig) std::printf("Zahlungen nicht vollständig gebucht\n");
    // The handler holds a reference to the local counter, so it is removed before main returns.
    SetMessageDlgFunction(nullptr);
    return unvollstaendig ? 1 : 0;
}
