// Customer bookings with VAT through the booking module, all in one transaction as an invoice run or a
// payment batch books them: 159 against revenue, gross amounts from 0.15 to 999.99 at 20 % with rounding.
// Printed: bookings per second, and the balances, which must come out as net and VAT.
#include "bench/BenchSize.h"
#include "billing/core/DatenBuchung.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kBuchungen = BenchSize(10000, 100);

double summe(fb::Database& db, const QString& sql)
{
    return fb::testing::firstColumn(db, sql).value(0).toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("buchungbench.fdb"));
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMBuchung> dm(CreateDataModule<TDMBuchung>());
    TZPTransaction& trans = connection->Transaction();
    dm->SetTransaction(&trans);
    if (!trans.Active()) trans.StartTransaction();
    dm->Firma = 1;
    dm->Buchungsdatum = QDateTime(QDate(2025, 5, 15), QTime(10, 0));
    dm->SetText(QStringLiteral("Kehrung"));

    Currency brutto;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kBuchungen; ++i) {
        // whole cents from 0.15 to 999.99
        const Currency betrag = Currency::fromRaw((15 + qint64(i) * 7919 % 99985) * 100);
        dm->BelegNr = QString::number(i);
        dm->BucheKunde(159, 164, QVariant(), QStringLiteral("bk"), betrag, 20, true);
        brutto += betrag;
    }
    trans.Commit();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    const int zeilen =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")).value(0).toInt();
    const double kunden =
        summe(temp.db(), QStringLiteral("SELECT SUM(IIF(SOLLKTO = 159, BRUTTO, -BRUTTO)) FROM BUCHUNG "
                                        "WHERE 159 IN (SOLLKTO, HABENKTO)"));
    const double erloese =
        summe(temp.db(), QStringLiteral("SELECT SUM(IIF(SOLLKTO = 164, BRUTTO, -BRUTTO)) FROM "
                                        "BUCHUNG WHERE 164 IN (SOLLKTO, HABENKTO)"));
    const double ust =
        summe(temp.db(), QStringLiteral("SELECT SUM(IIF(SOLLKTO = 156, BRUTTO, -BRUTTO)) FROM BUCHUNG "
                                        "WHERE 156 IN (SOLLKTO, HABENKTO)"));
    std::printf("%d customer bookings with VAT in one transaction in %.2f s: %.0f bookings/s\n", kBuchungen,
                sekunden, kBuchungen / sekunden);
    std::printf("customers %.2f, revenue %.2f, output VAT %.2f (gross booked %s)\n", kunden, erloese, ust,
                brutto.format(2, Currency::Symbol::None).toUtf8().constData());
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = zeilen != 2 * kBuchungen || qAbs(kunden - brutto.toDouble()) > 0.005 ||
                                qAbs(kunden + erloese + ust) > 0.005;
    if (unvollstaendig) std::printf("Buchungen nicht geschrieben: %d Zeilen\n", zeilen);
    return unvollstaendig ? 1 : 0;
}
