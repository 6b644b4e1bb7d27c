// The booking export over 20,000 bookings with their VAT lines, once as BMD and once as CSV: the lines
// per second of each run (reading, building the lines and writing both files); the target is at least
// 2,000 lines per second (a timed run, printed).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/journal/DatenFRBuchungExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

const int kBuchungen = BenchSize(20000, 200);

void anlegen(fb::Database& db, int anzahl)
{
    // pairs of an invoice booked with its VAT line on the credit side (as MACHE_BUCHUNG writes them) and its
    // payment in cash; each pair has an invoice of its own, as the invoice account is recomputed from all
    // bookings of an invoice on every insert
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE N INTEGER = %1; DECLARE I INTEGER = 1; DECLARE D DATE; BEGIN "
            "WHILE (I <= N) DO BEGIN "
            "D = DATEADD(MOD(:I, 360) DAY TO CAST('02.01.2024' AS DATE)); "
            "IF (BIN_AND(I, 1) = 1) THEN BEGIN "
            "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, NETTOBETRAG, UST, "
            "RECHNUNGSBETRAG, STATUS) VALUES (200000 + :I, 2024, 1, :I, '2024-' || :I, 'K1', :D, :D + 14, "
            "100, 20, "
            "120, '9'); "
            "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, BUCHUNGSTEXT, KUNDE, "
            "SOLLKTO, "
            "HABENKTO, BETRAG, UST, BRUTTO, RECHNUNG, ISTUST, USTID) VALUES (2 * :I + 100000, :D, 1, 'AR', "
            "'2024-' || :I, 'Rechnung ' || :I, 'Kehrung', 'K1', 159, 150, 100, 20, 120, 200000 + :I, 'N', 2 "
            "* :I + "
            "100001); "
            "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, "
            "BETRAG, "
            "UST, BRUTTO, RECHNUNG, ISTUST, HAUPTID) VALUES (2 * :I + 100001, :D, 1, 'AR', '2024-1', "
            "'Rechnung ' "
            "|| :I, 'K1', 150, 156, 20, 0, 20, 200000 + :I, 'J', 2 * :I + 100000); END "
            "ELSE INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, "
            "HABENKTO, "
            "BETRAG, UST, BRUTTO, RECHNUNG, ISTUST) VALUES (2 * :I + 100000, :D, 1, 'ZE', 'KA-' || :I, "
            "'Zahlung ' || :I, 'K1', 153, 159, 120, 0, 120, 200000 + :I - 1, 'N'); "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("buchungexportbench.fdb"));
    anlegen(temp.db(), kBuchungen);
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
    struct Lauf
    {
        int format;
        const char* name;
        const char* datei;
    };
    for (const Lauf& lauf : {Lauf{TDMFRBuchungExport::fmBMD, "BMD", "Buchungen.var"},
                             Lauf{TDMFRBuchungExport::fmCSV, "CSV", "Buchungen.csv"}}) {
        std::unique_ptr<TDMFRBuchungExport> modul(CreateDataModule<TDMFRBuchungExport>(nullptr));
        const QString datei = dir.filePath(QString::fromLatin1(lauf.datei));
        QElapsedTimer timer;
        timer.start();
        modul->SchreibeExport(lauf.format, datei);
        const double sekunden = double(timer.nsecsElapsed()) / 1e9;
        QFile f(datei);
        int zeilen = 0;
        if (f.open(QIODevice::ReadOnly))
            while (!f.readLine().isEmpty())
                ++zeilen;
        std::printf("%s export of %d bookings: %d lines in %.2f s, %.0f lines/s (target at least 2000)\n",
                    lauf.name, kBuchungen, zeilen, sekunden, zeilen / sekunden);
        if (zeilen != kBuchungen + 1) std::printf("Datei unvollständig: %d Zeilen\n", zeilen);
    }
    errors.reset();
    connection.reset();
    SetMessageDlgFunction(nullptr);
    SetProgramMessageHandler(nullptr);
    return 0;
}
