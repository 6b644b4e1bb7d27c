// "Erstellen" of the SEPA direct-debit wizard over 5,000 invoices with their mandates: the wizard walks
// its pages on a schema database, lists the invoices, and its button has the writer build the run, the
// XML and list files and the run row. Prints the seconds and invoices per second; the target is under
// 30 s (a timed run). Every invoice must be in the run.
#include "bench/BenchSize.h"
#include "bench/LastschriftDaten.h"
#include "billing/core/BillingCoreClasses.h"
#include "billing/printwizards/WizardRechnungBankdatei.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/shell/Shell.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/windows/FormVater.h"
#include "shell/wizards/FrameDatumAuswahl.h"
#include "shell/wizards/ReportSelection.h"
#include <QCheckBox>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <memory>

namespace {

// Sizes the inserted data and is also the number the listed and marked invoices are compared with,
// so the final check holds for whatever size BenchSize returns.
const int kRechnungen = BenchSize(5000, 50);

// Reports success for every URL and opens nothing, so no desktop program starts while the run is
// timed.
class OhneDesktop : public ShellBackend
{
public:
    bool openUrl(const QUrl&) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("lastschriftbench.fdb"));
    LastschriftenAnlegen(temp.db(), kRechnungen);
    SetOptionTextReader([](int number) { return GetOptionStr(number); });
    SetOption(1, QStringLiteral("2026"), true);
    SetOption(92, 14, true);
    OhneDesktop desktop;
    // Shell gets the address of a local object, so the backend is set back to null before main
    // returns.
    Shell::setBackend(&desktop);
    // Message boxes are answered with OK at once, since nobody is there to close them; their text
    // goes to the output instead.
    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::printf("%s\n", qPrintable(text));
        return mrOk;
    });
    auto mm = std::make_unique<TMMRuvexa>();
    QTemporaryDir logs;
    TDMErrorHandling::SetLogFolderFunction([&logs] { return logs.path(); });
    std::unique_ptr<TDMErrorHandling> errors(CreateDataModule<TDMErrorHandling>());
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    errors->SetTransaction(&connection->Transaction());
    RegisterBillingCoreClasses();
    RegisterDatumAuswahlFrame();

    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("EZ-1.xml"));
    SetProgramSetting(QStringLiteral("BANKDATEIEN"), dir.path());
    // Stands in for the file dialog and returns the fixed path in the temporary folder. The lambda
    // holds datei by reference, so it is taken out again before main ends.
    TWIZRechnungBankdatei::DateiDialog = [&datei](QWidget*, const QString&, const QString&, const QString&) {
        return datei;
    };
    int gelistet = 0;
    double sekunden = 0;
    {
        // The inner block destroys the wizard before the result is counted and before the
        // connection it works on is released.
        std::unique_ptr<TWIZRechnungLastschrift> w(TFOVater::CreateForm<TWIZRechnungLastschrift>());
        if (auto* datum = dynamic_cast<TFRDatumAuswahl*>(w->FRDatumAuswahl)) {
            // The invoices are dated 10.03.2026 and due 24.03.2026, so the whole year takes in
            // both dates.
            datum->EDVonDatum->SetDate(QDate(2026, 1, 1));
            datum->EDBisDatum->SetDate(QDate(2026, 12, 31));
        }
        w->RGAuswahl->SetItemIndex(0);
        // the invoices have no lines, which the take-over into the journal would refuse
        w->CBUebernehmen->setChecked(false);
        w->PM->SetActivePage(w->TSFilter);
        w->PM->NextPage();
        w->PM->NextPage();
        // The list is counted after the second page change and before the timer starts, so the
        // measured seconds cover the button's work alone.
        gelistet = w->GetReportModule()->ReportMaster()->RecordCount();
        QElapsedTimer timer;
        timer.start();
        w->BtnErstellenClick();
        sekunden = double(timer.nsecsElapsed()) / 1e9;
    }
    // temp.db() is a different connection from the wizard's, so it sees only committed marks. The
    // inserted rows name no BANKEINZUG, and a null would not pass the comparison.
    const int markiert = fb::testing::firstColumn(
                             temp.db(), QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE BANKEINZUG > 0"))
                             .value(0)
                             .toInt();
    std::printf("SEPA wizard \"Erstellen\" over %d invoices: %.2f s (target under 30 s), %.0f invoices/s\n",
                kRechnungen, sekunden, kRechnungen / sekunden);
    // Checks three separate results: the file at the dialog's path, the length of the list and the
    // marks in the database. With 5,000 invoices, 4,999 marked already prints the message.
    if (!QFile::exists(datei) || gelistet != kRechnungen || markiert != kRechnungen)
        std::printf("Lauf unvollständig: %d gelistet, %d markiert\n", gelistet, markiert);
    TWIZRechnungBankdatei::DateiDialog = nullptr;
    // Released in reverse order of creation: errors was given the connection's transaction, so it
    // goes before the connection.
    errors.reset();
    connection.reset();
    mm.reset();
    Shell::setBackend(nullptr);
    SetMessageDlgFunction(nullptr);
    return 0;
}
