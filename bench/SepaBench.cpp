// The SEPA run over 5,000 printed invoices of 5,000 customers with their mandates: the check pass, the
// mandate updates, the XML and list files and the run row in one transaction, in seconds; the target is
// under 20 s (a timed run, printed). Every invoice must be in the file and marked.
#include "bench/BenchSize.h"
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

void anlegen(fb::Database& db, int anzahl)
{
    const char* rows[] = {
        "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9101, '1010', 'Wien', 'A')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Ring', 9101)",
        "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWWXXX', 'Erste Bank')",
        "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, TEL1) VALUES (9101, 'Franz', 'Fang', 9101, "
        "'01234')",
        "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN) VALUES (601, 20111, '12345678901', "
        "'AT611904300234573201')",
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
            "INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID) VALUES (10000 + :I, 'B' || :I, 10000 + :I, "
            "10000 + :I); "
            "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, KUNDENAME1, DATUM, FAELLIG, "
            "VONMONAT, "
            "BISMONAT, RECHNUNGSBETRAG, NETTOBETRAG, UST, STATUS, MANDATID, EXTRARECHNUNG, SAMMELRECHNUNG) "
            "VALUES (10000 + :I, 2026, 1, :I, '2026/1/' || :I, 'B' || :I, 'Kunde ' || :I, '10.03.2026', "
            "'24.03.2026', 1, 6, 120, 100, 20, '1', 10000 + :I, 'N', 'N'); "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("sepabench.fdb"));
    anlegen(temp.db(), kRechnungen);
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
    if (!QFile::exists(datei) || geschrieben != kRechnungen || markiert != kRechnungen)
        std::printf("Datei nicht geschrieben: %d Buchungen, %d markiert\n", geschrieben, markiert);
    errors.reset();
    connection.reset();
    Shell::setBackend(nullptr);
    SetMessageDlgFunction(nullptr);
    SetProgramMessageHandler(nullptr);
    return 0;
}
