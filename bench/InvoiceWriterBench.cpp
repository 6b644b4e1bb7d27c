// The invoice run's inner step: properties with four priced services each, billed one by one through the
// invoice writer with the real price engine, each committed as the run commits it. Printed: properties and
// invoices per second with a commit per property, and again with one commit at the end, for the share of
// the forced writes. Every invoice's gross amount must be its four lines at 12.00.
#include "bench/BenchSize.h"
#include "bench/InvoiceBenchData.h"
#include "billing/core/DatenRechnungErstellen.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IExecRechnung.h"
#include "tariffs/engine/DatenPreise.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kObjekte = BenchSize(2000, 20);

struct Messung
{
    double sekunden = 0;
    int rechnungen = 0;
};

// Bills the properties from..to; commits after each one, or once at the end.
Messung abrechnen(TDMRechnungErstellen& dm, TZPTransaction& trans, TZPDataSet& objekte, int von, int bis,
                  bool jeObjekt)
{
    objekte.Close();
    objekte.ParamByName(QStringLiteral("VON")).SetValue(von);
    objekte.ParamByName(QStringLiteral("BIS")).SetValue(bis);
    objekte.Open();
    dm.ResetLaufStatistik();
    QElapsedTimer timer;
    timer.start();
    for (objekte.First(); !objekte.Eof(); objekte.Next()) {
        if (!trans.Active()) trans.StartTransaction();
        dm.CreateRechnung(objekte, 12, Currency(), QDateTime(QDate(2024, 5, 17), QTime(0, 0)),
                          QDateTime(QDate(2024, 6, 1), QTime(0, 0)), false, 5);
        if (jeObjekt) trans.Commit();
    }
    if (trans.Active()) trans.Commit();
    Messung m;
    m.sekunden = double(timer.nsecsElapsed()) / 1e9;
    Currency umsatz;
    int leistungen = 0, anzahl = 0, korrigiert = 0;
    dm.GetLaufStatistik(umsatz, leistungen, anzahl, korrigiert, m.rechnungen);
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("invoicewriterbench.fdb"));
    RechnungBenchObjekteAnlegen(temp.db(), 2 * kObjekte);
    SetOption(1, 2024, true);
    SetConfiguredLand(0);
    SetPreiseUhr([] { return QDate(2024, 5, 17); });
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    TZPTransaction trans(connection->DB(), nullptr, RechnungTransactionOptions());
    TZPTransaction lesen(connection->DB());
    std::unique_ptr<TDMRechnungErstellen> dm(CreateDataModule<TDMRechnungErstellen>());
    dm->SetTransaction(&trans);
    dm->SetReadTransaction(&lesen);
    TZPDataSet objekte;
    objekte.SetDatabase(&connection->DB());
    objekte.SetTransaction(&lesen);
    objekte.SetSelectSQL(
        QStringLiteral("SELECT O.NUMMER, O.BEWOHNER AS PID, O.SAMMELNR, OJ.KUNDE FROM OBJEKT O "
                       "JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER AND OJ.JAHR = 2024 "
                       "WHERE O.ID BETWEEN :VON AND :BIS ORDER BY O.ID"));
    if (!lesen.Active()) lesen.StartTransaction();

    const Messung mit = abrechnen(*dm, trans, objekte, 1, kObjekte, true);
    const Messung ohne = abrechnen(*dm, trans, objekte, kObjekte + 1, 2 * kObjekte, false);
    std::printf("%d properties (4 lines each), one commit per property: %.2f s, %.0f properties/s, %.0f "
                "invoices/s\n",
                kObjekte, mit.sekunden, kObjekte / mit.sekunden, mit.rechnungen / mit.sekunden);
    std::printf("%d properties, one commit at the end: %.2f s, %.0f properties/s, %.0f invoices/s\n",
                kObjekte, ohne.sekunden, kObjekte / ohne.sekunden, ohne.rechnungen / ohne.sekunden);

    const QVariantList falsch = fb::testing::firstColumn(
        temp.db(),
        QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE RECHNUNGSBETRAG <> 48 OR (SELECT COUNT(*) "
                       "FROM LEISTUNGSABRECHNUNG LA WHERE LA.RECHNUNG = RECHNUNG.ID) <> 4"));
    const int geschrieben =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM RECHNUNG")).value(0).toInt();
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig =
        geschrieben != 2 * kObjekte || falsch.value(0).toInt() != 0 || mit.rechnungen != kObjekte;
    if (unvollstaendig)
        std::printf("Rechnungen nicht geschrieben: %d Rechnungen, %d falsch\n", geschrieben,
                    falsch.value(0).toInt());
    dm.reset();
    SetPreiseUhr(nullptr);
    return unvollstaendig ? 1 : 0;
}
