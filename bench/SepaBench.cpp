// The SEPA run over 5,000 printed invoices of 5,000 customers with their mandates: the check pass, the
// mandate updates, the XML and list files and the run row in one transaction, in seconds; the target is
// under 20 s (a timed run, printed). Every invoice must be in the file and marked.
#include "bench/BenchSize.h"
#include "bench/LastschriftDaten.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/MessageDlg.h"
#include "foundation/ProgramMessages.h"
#include "foundation/ProgramValues.h"
#include "foundation/ShellRoutines.h"
#include "foundation/TDMDBConnect.h"
#include "foundation/TDMErrorHandling.h"
#include "foundation/TZPMessageHandler.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/shell/Shell.h"
#include "reports/modules/DatenExecFRSepaLastschrift.h"
#include "reports/modules/DatenFRLastschrift.h"
#include "shell/core/OptionsRegistry.h"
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

// Opening the list file is the desktop's business, not the benchmark's.
class OhneDesktop : public ShellBackend
{
public:
    bool openUrl(const QUrl&) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("sepabench.fdb"));
    LastschriftenAnlegen(temp.db(), kRechnungen);
    SetOptionTextReader([](int number) { return GetOptionStr(number); });
    SetOption(1, QStringLiteral("2026"), true);
    ReportSelection().FaelligDat = double(QDate(1899, 12, 30).daysTo(QDate(2026, 4, 1)));
    OhneDesktop desktop;
    Shell::setBackend(&desktop);
    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::printf("%s\n", qPrintable(text));
        return mrOk;
    });
    TZPMessageHandler bus;
    SetProgramMessageHandler(&bus);
    QTemporaryDir logs;
    TDMErrorHandling::SetLogFolderFunction([&logs] { return logs.path(); });
    std::unique_ptr<TDMErrorHandling> errors(CreateDataModule<TDMErrorHandling>());
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    errors->SetTransaction(&connection->Transaction());

    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("EZ-1.xml"));
    int geschrieben = 0;
    double sekunden = 0;
    {
        std::unique_ptr<TDMFRLastschrift> modul(CreateDataModule<TDMFRLastschrift>(nullptr));
        TDMExecFRSepaLastschrift* exec = modul->GetExecSepaLastschrift();
        exec->Bankkonto = 601;
        exec->IBAN = QStringLiteral("AT611904300234573201");
        exec->BIC = QStringLiteral("GIBAATWWXXX");
        exec->Firma = 1;
        QElapsedTimer timer;
        timer.start();
        exec->CreateDatei(datei, 1, false);
        sekunden = double(timer.nsecsElapsed()) / 1e9;
        geschrieben = exec->Anzahl;
    }
    const int markiert =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE "
                                                           "STATUS = '9' AND BANKEINZUG > 0"))
            .value(0)
            .toInt();
    std::printf("SEPA run over %d invoices: %.2f s (target under 20 s), %.0f invoices/s\n", kRechnungen,
                sekunden, kRechnungen / sekunden);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig =
        !QFile::exists(datei) || geschrieben != kRechnungen || markiert != kRechnungen;
    if (unvollstaendig)
        std::printf("Datei nicht geschrieben: %d Buchungen, %d markiert\n", geschrieben, markiert);
    errors.reset();
    connection.reset();
    Shell::setBackend(nullptr);
    SetMessageDlgFunction(nullptr);
    SetProgramMessageHandler(nullptr);
    return unvollstaendig ? 1 : 0;
}
