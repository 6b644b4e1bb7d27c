// The invoice run over 2,000 properties with four priced services each, every property billed in its own
// transaction and committed, the message loop once per property: first the run module on its own, then the
// same run started by "Erstellen" of the wizard "Rechnungserstellung" (with its progress bar) on a second
// database of the same properties. Both databases write with forced writes on, as a user's database does.
// Printed: properties and invoices per second of both, and the run's time against the raw inserts of the
// rows it wrote (each invoice with its property row and its four service rows, inserted again as they are
// into a third database of the same properties, a commit per invoice); the target is within 3 times.
// Every invoice's gross amount must be its four lines at 12.00.
#include "bench/BenchSize.h"
#include "bench/InvoiceBenchData.h"
#include "billing/wizards/WizzardRechnungsErstellung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/firebird/Services.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "reports/billing/BillingReportClasses.h"
#include "reports/billing/DatenFRObjektAbrechnung.h"
#include "reports/engine/tests/ProgramFolder.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Invoices whose amount or lines are not the four lines at 12.00, and invoices written.
void PruefeRechnungen(fb::Database& db, int erwartet, int erstellt, int fehler)
{
    const QVariantList falsch = fb::testing::firstColumn(
        db, QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE RECHNUNGSBETRAG <> 48 OR (SELECT COUNT(*) "
                           "FROM LEISTUNGSABRECHNUNG LA WHERE LA.RECHNUNG = RECHNUNG.ID) <> 4"));
    const int geschrieben =
        fb::testing::firstColumn(db, QStringLiteral("SELECT COUNT(*) FROM RECHNUNG")).value(0).toInt();
    if (geschrieben != erwartet || falsch.value(0).toInt() != 0 || erstellt != erwartet || fehler != 0)
        std::printf("Rechnungen nicht geschrieben: %d Rechnungen, %d falsch, %d Fehlerzeilen\n", geschrieben,
                    falsch.value(0).toInt(), fehler);
}

// The stored columns of a table (no computed ones), in their order.
QStringList GespeicherteSpalten(fb::Database& db, const char* tabelle)
{
    QStringList spalten;
    for (const QVariant& v : fb::testing::firstColumn(
             db,
             QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                            "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' AND "
                            "F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION")
                 .arg(QLatin1String(tabelle))))
        spalten << v.toString();
    return spalten;
}

// The rows the run wrote, inserted again as they are into a database of the same properties with forced
// writes on, one transaction per invoice: the floor the run is measured against. Seconds.
double RoheEinfuegungen(fb::Database& quelle, int objekte)
{
    struct Tabelle
    {
        const char* name;
        const char* rechnung; // the column naming the invoice
        QStringList spalten;
        std::map<qint64, std::vector<QVariantList>> zeilen; // by invoice
    };
    Tabelle tabellen[] = {{"RECHNUNG", "ID", {}, {}},
                          {"OBJEKTABRECHNUNG", "RECHNUNG", {}, {}},
                          {"LEISTUNGSABRECHNUNG", "RECHNUNG", {}, {}}};
    std::vector<qint64> rechnungen;
    {
        fb::Transaction lesen(quelle);
        if (!lesen.isActive()) lesen.start();
        for (Tabelle& t : tabellen) {
            t.spalten = GespeicherteSpalten(quelle, t.name);
            fb::Statement st(quelle, lesen);
            st.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, 1")
                           .arg(t.spalten.join(QStringLiteral(", ")), QLatin1String(t.name),
                                QLatin1String(t.rechnung)));
            st.execute();
            const int schluessel = st.columnIndex(QLatin1String(t.rechnung));
            while (st.fetch()) {
                const qint64 rechnung = st.value(schluessel).toLongLong();
                if (&t == &tabellen[0]) rechnungen.push_back(rechnung);
                t.zeilen[rechnung].push_back(st.row());
            }
        }
        lesen.commit();
    }

    schema::testing::SchemaTestDatabase ziel(QStringLiteral("invoicerunrawbench.fdb"));
    RechnungBenchObjekteAnlegen(ziel.db(), objekte);
    fb::Services(ziel.params()).setForcedWrites(true);
    fb::Database db(ziel.params());
    db.attach();
    fb::Transaction tr(db);
    std::vector<std::unique_ptr<fb::Statement>> einfuegen;
    for (const Tabelle& t : tabellen) {
        QStringList fragen;
        for (qsizetype i = 0; i < t.spalten.size(); ++i)
            fragen << QStringLiteral("?");
        einfuegen.push_back(std::make_unique<fb::Statement>(db, tr));
        einfuegen.back()->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(QLatin1String(t.name), t.spalten.join(QStringLiteral(", ")),
                                           fragen.join(QStringLiteral(", "))));
    }
    QElapsedTimer timer;
    timer.start();
    for (qint64 rechnung : rechnungen) {
        if (!tr.isActive()) tr.start();
        for (size_t k = 0; k < std::size(tabellen); ++k) {
            const auto it = tabellen[k].zeilen.find(rechnung);
            if (it == tabellen[k].zeilen.end()) continue;
            for (const QVariantList& zeile : it->second) {
                for (qsizetype i = 0; i < zeile.size(); ++i)
                    einfuegen[k]->setParam(int(i), zeile.at(i));
                einfuegen[k]->execute();
            }
        }
        tr.commit();
    }
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    einfuegen.clear();
    db.detach();
    return sekunden;
}

// The same run through the wizard: all properties of the working year listed, the run's parameters on its
// page, then "Erstellen" timed. The installation lives in a temporary folder.
void WizardLauf(int objekte)
{
    reporttest::ProgramFolder installation;
    QStringList boxes;
    SetMessageDlgFunction([&boxes](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return int(mrOk);
    });
    RegisterBillingReportModules();

    schema::testing::SchemaTestDatabase temp(QStringLiteral("invoicerunwizardbench.fdb"));
    RechnungBenchObjekteAnlegen(temp.db(), objekte);
    fb::Services(temp.params()).setForcedWrites(true);
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    TWIZRechnungErstellen::Today = [] { return QDate(2024, 5, 17); };

    std::unique_ptr<TWIZRechnungErstellen> w(TFOVater::CreateForm<TWIZRechnungErstellen>());
    w->show();
    w->EDBisMon->setText(QStringLiteral("12"));
    w->UDKreis->setValue(5);
    w->EDMindest->SetValue(0);
    w->EDFaelligkeit->SetDate(QDate(2024, 6, 1));
    QElapsedTimer liste;
    liste.start();
    w->PM->SetActivePage(w->TSRech);
    w->PM->NextPage();
    const int gelistet = w->Abrechnung() ? w->Abrechnung()->TAMaster->RecordCount() : 0;
    std::printf("wizard: %d properties listed in %.0f ms\n", gelistet, double(liste.nsecsElapsed()) / 1e6);
    if (w->PM->ActivePage() != w->TSListe || gelistet != objekte)
        std::printf("Objektliste nicht gefunden: %d Objekte\n", gelistet);

    QElapsedTimer timer;
    timer.start();
    w->BtnErstellen->click();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    const int erstellt = w->LblAnzahlRech->text().toInt();
    std::printf(
        "invoice run through the wizard over %d properties: %.2f s, %.0f properties/s, %.0f invoices/s\n",
        objekte, sekunden, objekte / sekunden, erstellt / sekunden);
    if (!boxes.isEmpty()) std::printf("Meldungen: %s\n", qPrintable(boxes.join(QStringLiteral(" | "))));
    PruefeRechnungen(temp.db(), objekte, erstellt, w->LblFehler->text().toInt());

    w.reset();
    connection.reset();
    TWIZRechnungErstellen::Today = [] { return QDate::currentDate(); };
    UnregisterBillingReportModules();
    SetMessageDlgFunction(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int objekte = BenchSize(2000, 20);
    {
        schema::testing::SchemaTestDatabase temp(QStringLiteral("invoicerunbench.fdb"));
        RechnungBenchObjekteAnlegen(temp.db(), objekte);
        fb::Services(temp.params()).setForcedWrites(true);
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
        dm->CreateRechnungen(12, false, 5, summen, false, Currency(),
                             QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                             QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
        const double sekunden = double(timer.nsecsElapsed()) / 1e9;
        std::printf(
            "invoice run over %d properties (4 lines each), one transaction per property: %.2f s, %.0f "
            "properties/s, %.0f invoices/s\n",
            objekte, sekunden, objekte / sekunden, summen.Erstellt / sekunden);

        PruefeRechnungen(temp.db(), objekte, summen.Erstellt, dm->ErrorLog->GetCount());
        dm.reset();
        const double roh = RoheEinfuegungen(temp.db(), objekte);
        std::printf("raw inserts of the same rows, a commit per invoice: %.2f s; the run takes %.1f times as "
                    "long (target within 3 times)\n",
                    roh, sekunden / roh);
    }
    WizardLauf(objekte);
    SetPreiseUhr(nullptr);
    return 0;
}
