// The yearly price statistics run over the price engine benchmark's properties, beside the engine's plain
// re-pricing of the same properties: the run prices each property once more, reads its sweep counts and
// writes its year row, and should take at most twice the plain re-pricing. Printed: both times and their
// ratio.
#include "bench/PriceBenchData.h"
#include "billing/core/BillingCoreClasses.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "tariffs/engine/DatenPreise.h"
#include "tariffs/master/DatenKehrPreiseStatistik.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("pricestatbench.fdb"));
    std::printf("Filling %d properties of three items over %d tariffs ...\n", pricebench::kObjekte,
                pricebench::kTarife);
    pricebench::fuelleDatenbank(temp.db());
    RegisterBillingCoreClasses();

    auto connection = pricebench::verbinden(temp.params());
    // The engine alone, as the price engine benchmark runs it. A first pass fills the server's cache; the
    // second, with a new engine that has read no price rows yet as the run's own engine, is the reference.
    QElapsedTimer timer;
    int gerechnet = 0;
    double preise = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<TDMPreise> engine = pricebench::jahresEngine(*connection);
        gerechnet = 0;
        timer.restart();
        for (int i = 0; i < pricebench::kObjekte; ++i) {
            Currency netto, ust, brutto;
            if (engine->CalcObjekt(QStringLiteral("O%1").arg(i), netto, ust, brutto)) ++gerechnet;
        }
        preise = double(timer.nsecsElapsed()) / 1e9;
    }

    std::unique_ptr<TDMKehrPreiseStatistik> dm(CreateDataModule<TDMKehrPreiseStatistik>());
    int gemeldet = 0;
    dm->OnFortschritt = [&gemeldet](const QString&, int) { ++gemeldet; };
    timer.restart();
    dm->Execute(2024, QVariant(), false);
    const double lauf = double(timer.nsecsElapsed()) / 1e9;
    dm->Trans->Rollback();

    const double faktor = preise > 0 ? lauf / preise : 0;
    std::printf("plain re-pricing: %d properties in %.2f s (%.0f/s)\n", gerechnet, preise,
                gerechnet / preise);
    std::printf("statistics run:   %d properties in %.2f s (%.0f/s)\n", gemeldet, lauf, gemeldet / lauf);
    std::printf("ratio %.2f (target at most 2.00): %s\n", faktor, faktor <= 2.0 ? "met" : "missed");
    return 0;
}
