// The invoice run as the wizard starts it: the run module over 2,000 properties with four priced services
// each, every property billed in its own transaction and committed, the message loop once per property.
// Printed: properties and invoices per second; the target is at least 80 % of the invoice writer's figure
// with a commit per property (invoice_writer_bench). Every invoice's gross amount must be its four lines at
// 12.00.
#include "bench/BenchSize.h"
#include "bench/InvoiceBenchData.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/TDMDBConnect.h"
#include "foundation/TZPErrorLog.h"
#include "reports/billing/DatenFRObjektAbrechnung.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int objekte = BenchSize(2000, 20);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("invoicerunbench.fdb"));
    RechnungBenchObjekteAnlegen(temp.db(), objekte);
    SetOption(1, 2024, true);
    SetConfiguredLand(0);
    SetPreiseUhr([] { return QDate(2024, 5, 17); });
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();

    std::unique_ptr<TDMFRObjektAbrechnung> dm(CreateDataModule<TDMFRObjektAbrechnung>());
    dm->SetMasterParam(QStringLiteral("JAHR"), 2024);
    TRechnungslaufSummen summen;
    QElapsedTimer timer;
    timer.start();
    dm->CreateRechnungen(12, false, 5, summen, false, Currency(), QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                         QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    std::printf("invoice run over %d properties (4 lines each), one transaction per property: %.2f s, %.0f "
                "properties/s, %.0f invoices/s\n",
                objekte, sekunden, objekte / sekunden, summen.Erstellt / sekunden);

    const QVariantList falsch = fb::testing::firstColumn(
        temp.db(),
        QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE RECHNUNGSBETRAG <> 48 OR (SELECT COUNT(*) "
                       "FROM LEISTUNGSABRECHNUNG LA WHERE LA.RECHNUNG = RECHNUNG.ID) <> 4"));
    const int geschrieben =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM RECHNUNG")).value(0).toInt();
    if (geschrieben != objekte || falsch.value(0).toInt() != 0 || summen.Erstellt != objekte ||
        dm->ErrorLog->GetCount() != 0)
        std::printf("Rechnungen nicht geschrieben: %d Rechnungen, %d falsch, %d Fehlerzeilen\n", geschrieben,
                    falsch.value(0).toInt(), dm->ErrorLog->GetCount());
    dm.reset();
    SetPreiseUhr(nullptr);
    return 0;
}
