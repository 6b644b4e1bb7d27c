// The flat-rate increase over a large firm: 100,000 object years, 200,000 sweep-book rows and 50,000
// planned services raised by 3 % with rounding to ten cents, and saved (a timed run, printed; the target is
// under 10 s). Beside it the advance invoices of the same firm's other task: the wizard's quarterly mode over
// 1,000 objects billed four times a year, invoices per second (the target for the whole run is under 60 s).
#include "bench/BenchSize.h"
#include "bench/InvoiceBenchData.h"
#include "billing/windows/DatenPauschalerhoehung.h"
#include "billing/wizards/WizardRechnungVorschreibung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "reports/billing/BillingReportClasses.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

const int kObjektJahre = BenchSize(100000, 200);
const int kKehrbuch = BenchSize(200000, 400);
const int kPlanleistungen = BenchSize(50000, 100);

// The rows are made inside the database: one statement per table.
void fuelle(fb::Database& db, const QString& Anzahl, const QString& Insert)
{
    db.executeImmediate(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                       "%2; I = I + 1; END END")
            .arg(Anzahl, Insert));
}

int anzahl(fb::Database& db, const char* sql)
{
    return fb::testing::firstColumn(db, QString::fromLatin1(sql)).value(0).toInt();
}

// Properties billed quarterly, each with four services swept once a quarter (12.00 gross each): every
// period bills one invoice of four lines per property.
void vorschreibungen()
{
    const int objekte = BenchSize(1000, 10);
    QTemporaryDir installation;
    Registry::setRootFolder(RegistryRoot::CurrentUser,
                            installation.filePath(QStringLiteral("user")).toStdString());
    Registry::setRootFolder(RegistryRoot::LocalMachine,
                            installation.filePath(QStringLiteral("machine")).toStdString());
    schema::testing::SchemaTestDatabase temp(QStringLiteral("vorschreibungbench.fdb"));
    RechnungBenchObjekteAnlegen(temp.db(), objekte);
    temp.db().executeImmediate(QStringLiteral("UPDATE OBJEKT_JAHR SET MODUS = 3"));
    temp.db().executeImmediate(QStringLiteral("UPDATE KEHRBUCH SET KEHRUNG = 'TFFTFFTFFTFF'"));
    SetOption(1, 2024, true);
    SetConfiguredLand(0);
    SetPreiseUhr([] { return QDate(2024, 5, 17); });
    RegisterBillingReportModules();
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();

    std::unique_ptr<TWIZRechnungVorschreibung> w(TFOVater::CreateForm<TWIZRechnungVorschreibung>());
    w->show();
    w->PM->SetActivePage(w->TSRech);
    w->PM->NextPage();
    QElapsedTimer timer;
    timer.start();
    w->BtnErstellen->click();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    const int rechnungen = w->LblAnzahlRech->text().toInt();
    std::printf("quarterly advance invoices over %d objects: %d invoices in %.2f s, %.0f invoices/s (target: "
                "the run under 60 s)\n",
                objekte, rechnungen, sekunden, rechnungen / sekunden);
    const int geschrieben = anzahl(temp.db(), "SELECT COUNT(*) FROM RECHNUNG WHERE RECHNUNGSBETRAG = 48");
    if (rechnungen != 4 * objekte || geschrieben != 4 * objekte || w->LblFehler->text() != u"0")
        std::printf("Vorschreibungen nicht geschrieben: %d Rechnungen, %d zu 48,00, %s Fehler\n", rechnungen,
                    geschrieben, qPrintable(w->LblFehler->text()));
    w.reset();
    connection.reset();
    UnregisterBillingReportModules();
    SetPreiseUhr(nullptr);
    Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("pauschalbench.fdb"));
    fb::Database& db = temp.db();
    // Net amounts as the program keeps them: gross amounts divided by 1.2.
    fuelle(db, QString::number(kObjektJahre),
           QStringLiteral(
               "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, PAUSCHALBETRAG) VALUES (:I + 10000, 'B' || "
               ":I, 2025, (100 + MOD(:I, 97) * 0.37) / 1.2)"));
    fuelle(db, QString::number(kPlanleistungen),
           QStringLiteral(
               "INSERT INTO PLANLEISTUNG (ID, OBJEKT, PAUSCHALE) VALUES (:I + 200000, 'B' || :I, (20 + "
               "MOD(:I, 13) * 1.11) / 1.2)"));
    // Half of the sweep book in the year raised, half in the year before it, which stays.
    fuelle(db, QString::number(kKehrbuch),
           QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, PAUSCHALE) VALUES (:I + 300000, "
                          "MOD(:I, %1) + 200000, 2024 + MOD(:I, 2), (30 + MOD(:I, 7) * 2.5) / 1.2)")
               .arg(kPlanleistungen));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMPauschalerhoehung> dm(CreateDataModule<TDMPauschalerhoehung>());

    QElapsedTimer timer;
    timer.start();
    dm->UpdateObjektPauschalen(true, int(TPauschalRundung::Runden10Cent), 2025, 3);
    dm->UpdateLeistungsPauschalen(true, int(TPauschalRundung::Runden10Cent), 2025, 3);
    dm->Save();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    // Every raised gross amount lies on ten cents.
    const int objekte = anzahl(db, "SELECT COUNT(*) FROM OBJEKT_JAHR WHERE ABS(PAUSCHALBETRAG * 12 - "
                                   "ROUND(PAUSCHALBETRAG * 12)) < 0.000001 AND JAHR = 2025");
    const int kehrbuch =
        anzahl(db, "SELECT COUNT(*) FROM KEHRBUCH WHERE JAHR = 2025 AND ABS(PAUSCHALE * 12 - "
                   "ROUND(PAUSCHALE * 12)) < 0.000001");
    std::printf(
        "%d object years, %d sweep-book rows and %d planned services raised by 3 %% and saved in %.2f s "
        "(target: under 10 s)\n",
        kObjektJahre, kKehrbuch, kPlanleistungen, sekunden);
    if (objekte != kObjektJahre || kehrbuch != kKehrbuch / 2)
        std::printf("Pauschalen nicht geschrieben: %d von %d Objektjahren, %d von %d Kehrbuchzeilen\n",
                    objekte, kObjektJahre, kehrbuch, kKehrbuch / 2);
    dm.reset();
    connection.reset();

    vorschreibungen();
    return 0;
}
