// "Erstellen" of the SEPA direct-debit wizard over 5,000 invoices with their mandates: the wizard walks
// its pages on a schema database, lists the invoices, and its button has the writer build the run, the
// XML and list files and the run row. Prints the seconds and invoices per second; the target is under
// 30 s (a timed run). Every invoice must be in the run.
#include "bench/BenchSize.h"
#include "billing/core/BillingCoreClasses.h"
#include "billing/printwizards/WizardRechnungBankdatei.h"
#include "components/ZPCheckComponents.h"
#include "components/ZPDateEdit.h"
#include "components/ZPPageControl.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/ConnectionGlobals.h"
#include "foundation/MessageDlg.h"
#include "foundation/TDMDBConnect.h"
#include "foundation/TDMErrorHandling.h"
#include "foundation/ZPDataSet.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/shell/Shell.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/windows/FormVater.h"
#include "shell/wizards/FrameDatumAuswahl.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <memory>

namespace {

const int kRechnungen = BenchSize(5000, 50);

class OhneDesktop : public ShellBackend
{
public:
    bool openUrl(const QUrl&) override { return true; }
};

void anlegen(fb::Database& db, int anzahl)
{
    const char* rows[] = {
        "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9101, '1010', 'Wien', 'A')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Ring', 9101)",
        "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWWXXX', 'Erste Bank')",
        "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, TEL1) VALUES (9101, 'Franz', 'Fang', 9101, "
        "'01234')",
        "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, AKTIV) VALUES (601, 20111, '12345678901', "
        "'AT611904300234573201', 'J')",
        "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK, CREDITORID) VALUES (9101, 1, 9101, 601, "
        "'AT12ZZZ00000000001')",
    };
    for (const char* row : rows)
        db.executeImmediate(QString::fromLatin1(row));
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE N INTEGER = %1; DECLARE I INTEGER = 1; BEGIN "
            "WHILE (I <= N) DO BEGIN "
            "INSERT INTO PERSON (ID, NAME1) VALUES (10000 + :I, 'Kunde ' || :I); "
            "INSERT INTO SEPAMANDAT (ID, DATUMUNTERSCHRIFT, IBAN, BIC, NAME) VALUES (10000 + :I, "
            "'01.02.2025', "
            "'AT611904300234573201', 'GIBAATWWXXX', 'Kunde ' || :I); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID, ZAHLUNGSART) VALUES (10000 + :I, 'B' || :I, "
            "10000 + :I, 10000 + :I, '1'); "
            "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, KUNDENAME1, DATUM, FAELLIG, "
            "VONMONAT, "
            "BISMONAT, RECHNUNGSBETRAG, NETTOBETRAG, UST, STATUS, MANDATID, EXTRARECHNUNG, SAMMELRECHNUNG, "
            "ZAHLUNGSART) VALUES (10000 + :I, 2026, 1, :I, '2026/1/' || :I, 'B' || :I, 'Kunde ' || :I, "
            "'10.03.2026', '24.03.2026', 1, 6, 120, 100, 20, '1', 10000 + :I, 'N', 'N', '1'); "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("lastschriftbench.fdb"));
    anlegen(temp.db(), kRechnungen);
    SetOptionTextReader([](int number) { return GetOptionStr(number); });
    SetOption(1, QStringLiteral("2026"), true);
    SetOption(92, 14, true);
    OhneDesktop desktop;
    Shell::setBackend(&desktop);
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
    TWIZRechnungBankdatei::DateiDialog = [&datei](QWidget*, const QString&, const QString&, const QString&) {
        return datei;
    };
    int gelistet = 0;
    double sekunden = 0;
    {
        std::unique_ptr<TWIZRechnungLastschrift> w(TFOVater::CreateForm<TWIZRechnungLastschrift>());
        if (auto* datum = dynamic_cast<TFRDatumAuswahl*>(w->FRDatumAuswahl)) {
            datum->EDVonDatum->SetDate(QDate(2026, 1, 1));
            datum->EDBisDatum->SetDate(QDate(2026, 12, 31));
        }
        w->RGAuswahl->SetItemIndex(0);
        w->PM->SetActivePage(w->TSFilter);
        w->PM->NextPage();
        w->PM->NextPage();
        gelistet = w->GetReportModule()->ReportMaster()->RecordCount();
        QElapsedTimer timer;
        timer.start();
        w->BtnErstellenClick();
        sekunden = double(timer.nsecsElapsed()) / 1e9;
    }
    const int markiert = fb::testing::firstColumn(
                             temp.db(), QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE BANKEINZUG > 0"))
                             .value(0)
                             .toInt();
    std::printf("SEPA wizard \"Erstellen\" over %d invoices: %.2f s (target under 30 s), %.0f invoices/s\n",
                kRechnungen, sekunden, kRechnungen / sekunden);
    if (!QFile::exists(datei) || gelistet != kRechnungen || markiert != kRechnungen)
        std::printf("Lauf unvollständig: %d gelistet, %d markiert\n", gelistet, markiert);
    TWIZRechnungBankdatei::DateiDialog = nullptr;
    errors.reset();
    connection.reset();
    mm.reset();
    Shell::setBackend(nullptr);
    SetMessageDlgFunction(nullptr);
    return 0;
}
