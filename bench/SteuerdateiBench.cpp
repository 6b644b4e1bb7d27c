// The control file ("Steuerdatei") of the measurement listing over 10,000 listed measurements: the
// listing selected through the wizard, then the export of every row with its renamed header and fuel
// codes. Printed: rows per second of the export (a timed run).
#include "appliances/wizards/WizardMessung.h"
#include "bench/BenchSize.h"
#include "components/controls/ZPPageControl.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/tests/WizardTestParts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Fills measurements and a quarter as many appliances, takes the measurement wizard to its list
// page without a user, and then times the export its button starts. A test report module supplies
// the query the wizard lists, and AskFileName returns a fixed path in place of a file dialog.
// Selection and export have separate clocks. The rows counted while walking the listing are also
// the basis of the export rate, and the run succeeds if the export file exists.
const int kMessungen = BenchSize(10000, 100);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, which is when Qt chooses its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("steuerbench.fdb"));
    std::printf("Filling %d measurements of %d appliances ...\n", kMessungen, kMessungen / 4);
    fb::testing::execute(temp.db(),
              QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                             "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFFTYP, "
                             "BRENNSTOFF, W_LAGE) VALUES (100000 + :I, 'B' || :I, '1', IIF(MOD(:I, 3) = 0, 'F', "
                             "IIF(MOD(:I, 3) = 1, 'G', 'Ö')), IIF(MOD(:I, 2) = 0, 'HS', 'XX'), 'Heizöl', "
                             "'Keller \"Nord\"'); I = I + 1; END END")
                  .arg(kMessungen / 4));
    // Measurements go round the objects, so each appliance gets four: with 2,500 objects, B1 has
    // measurements 1, 2501, 5001 and 7501. The day offset ends at 299, which keeps the dates in
    // 2026.
    fb::testing::execute(temp.db(),
              QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                             "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ANLASS, EM_ABGASTEMP, EM_CO2) "
                             "VALUES (200000 + :I, 'B' || MOD(:I, %2), '1', CAST('01.01.2026' AS DATE) + "
                             "MOD(:I, 300), 'EEF', 100 + MOD(:I, 50), 5 + MOD(:I, 10)); I = I + 1; END END")
                  .arg(kMessungen)
                  .arg(kMessungen / 4));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionDirect(1, 2026);
    SetOptionDirect(153, 4711);
    SetOptionDirect(118, QStringLiteral(";"));
    SetOptionDirect(119, QStringLiteral("(Return)"));
    SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return int(mrOk); });

    auto* w = TFOVater::CreateForm<TWIZMessung>();
    auto* report = CreateDataModule<wizardtest::ReportModule>(QStringLiteral(
        "SELECT E.ID, E.OBJEKT, E.FEUERSTAETTE, F.BRENNSTOFF, F.BRENNSTOFFTYP, F.BRENNSTOFFART, F.W_LAGE, "
        "E.ANLASS, E.EM_ABGASTEMP, E.EM_CO2, E.DATUM FROM EMISSION E JOIN VW_FEUER F ON F.OBJEKT = E.OBJEKT "
        "AND F.BEZEICHNUNG = E.FEUERSTAETTE ORDER BY E.ID"));
    w->SetDataModule(report);
    w->StartForReport(1);
    QElapsedTimer select;
    select.start();
    w->PM->SetActivePage(w->TSListe);
    TZPDataSet* master = report->TAMaster;
    int rows = 0;
    // Walking to the end makes the selection time cover the reading of every row, not just the
    // change of page.
    for (master->First(); !master->Eof(); master->Next())
        ++rows;
    std::printf("Listing selected through the wizard: %d rows in %.0f ms\n", rows,
                double(select.nsecsElapsed()) / 1e6);
    for (data::Field* f : master->Fields())
        f->SetTag(1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Steuer.csv"));
    w->AskFileName = [file] { return file; };
    QElapsedTimer timer;
    timer.start();
    w->FRGridBtnAsciiClick();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("Control file of %d rows (%lld bytes): %.2f s, %.0f rows per second\n", rows,
                (long long)QFile(file).size(), seconds, seconds > 0 ? rows / seconds : 0.0);
    // The form goes while the connection it worked over still exists.
    delete w;
    connection.reset();
    return QFile::exists(file) ? 0 : 1;
}
