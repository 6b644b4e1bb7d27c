// "Mangelkatalog verwalten" through its real widgets on a schema database: the close question, the
// move into the active catalogue, the printed entry list and the control file.
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "inspections/records/DatenMangelkatalog.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "inspections/windows/FormMangelkatalog.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString kf(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs an external program and returns its standard output. The wait has no time limit. A program
// that isn't installed yields an empty text, so the checks on the content fail rather than pass
// unnoticed.
QString werkzeug(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.start(programm, argumente);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Opens the catalogue editor anew for each test. Tests that commit changes to shared rows mostly
// have to undo them, since the rows are inserted once per suite.
class MangelkatalogFensterTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kMangelTestZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        RegisterInspectionWindowsClasses();
    }

    QPointer<TFOMangelkatalog> window;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        oeffne();
    }
    // Separate from SetUp because the close question destroys the window and its test needs a new
    // one for the next answer.
    void oeffne()
    {
        window = qobject_cast<TFOMangelkatalog*>(CreateWindowOfClass(kf("TFOMangelkatalog"), nullptr));
        ASSERT_TRUE(window);
        window->show();
        layouttest::Settle();
    }
    void TearDown() override
    {
        if (window) {
            // Pending changes are dropped before the delete, so no edit is left open when the
            // database fixture is taken down.
            window->CancelChanges();
            delete window.data();
        }
        ModuleDatabaseTest::TearDown();
    }
    TDMMangelkatalog* dm() { return window->Module(); }
    // Changes the catalogue through its data set and lets the window settle, so the entries and
    // controls belong to the new catalogue before a test goes on.
    void zeigeKatalog(int id)
    {
        ASSERT_TRUE(dm()->TAKatalog->Locate(kf("ID"), id));
        layouttest::Settle();
    }
};

TEST_F(MangelkatalogFensterTest, CloseQuestionSavesDiscardsOrKeepsTheWindow)
{
    // The line break is written as \n\r, in this order, and the comparison is exact.
    const QString frage = kf("Änderungen nicht gespeichert!\n\rJetzt speichern ?");
    struct Fall
    {
        QList<int> antworten;
        const char* titel;
        bool gespeichert;
        // Expected outcome per answer: yes stores and closes, no closes without storing, cancel
        // does neither. Each case types a title of its own, so a stored title can be traced to its
        // case.
        bool bleibt;
    } faelle[] = {{{mrYes}, "Titel Ja", true, false},
                  {{mrNo}, "Titel Nein", false, false},
                  {{mrCancel}, "Titel Abbrechen", false, true}};
    for (const Fall& f : faelle) {
        // A closed window is gone after the previous round and is opened again; in the first round
        // the one from SetUp is used.
        if (!window) oeffne();
        ASSERT_TRUE(dm()->TAMaster->Locate(kf("ID"), 304));
        window->DBTitel->setFocus();
        window->DBTitel->selectAll();
        QTest::keyClicks(window->DBTitel, kf(f.titel));
        // Moving the focus away makes the edit hand its text to the record. Without it the change
        // might still sit in the widget, and the next line checks that it doesn't.
        window->GridMaster->setFocus();
        ASSERT_TRUE(dm()->UpdatesPending()) << f.titel;
        // A copy, because the answers are used up one by one and the case itself is constant.
        QList<int> antworten = f.antworten;
        QStringList gefragt;
        SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
            gefragt << text;
            // A further question would get "cancel" and be recorded, so an unexpected one shows up
            // in the list instead of being hidden.
            return antworten.isEmpty() ? mrCancel : antworten.takeFirst();
        });
        window->close();
        // The window deletes itself through a posted event; it must be handled here before the
        // pointer is examined.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The previous function refers to local variables of this round, so it is replaced before
        // they go out of scope and before an assertion can leave the test.
        SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return mrOk; });
        ASSERT_FALSE(gefragt.isEmpty()) << f.titel;
        EXPECT_EQ(gefragt.first(), frage) << f.titel;
        // "Nein" is the answer to dropping the changes: nothing asks a second time.
        EXPECT_EQ(gefragt, QStringList{frage}) << f.titel;
        EXPECT_EQ(!window.isNull() && window->isVisible(), f.bleibt) << f.titel;
        const QVariantList titel = committed(kf("SELECT TITEL FROM MANGELINHALT WHERE ID = 304"));
        // Compares with committed data. For "no" and "cancel" the typed title must not be found
        // there, whatever title the entry had before.
        EXPECT_EQ(titel == QVariantList{kf(f.titel)}, f.gespeichert) << f.titel;
        if (window) {
            // After "cancel" the window still holds the change; dropping it lets the next round
            // start from stored data.
            window->CancelChanges();
            delete window.data();
        }
    }
}

// A new installation has no catalogue: "Neuen Mangel anlegen" says how to make one ("Importieren") and
// makes no entry that belongs to none.
class MangelkatalogOhneKatalogTest : public MangelkatalogFensterTest
{
public:
    // Sets up the database without the catalogue rows that the base fixture would insert.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        RegisterInspectionWindowsClasses();
    }
};

TEST_F(MangelkatalogOhneKatalogTest, ANewEntryWithoutCatalogueIsRefusedWithTheWayToOne)
{
    ASSERT_FALSE(dm()->HatKatalog());
    window->TBNeuAnlage->click();
    EXPECT_EQ(boxes, QStringList{KeinMangelkatalogText()});
    EXPECT_TRUE(boxes.value(0).contains(kf("\"Importieren\"")));
    EXPECT_EQ(dm()->TAMaster->State(), data::DataSetState::Browse);
    // the module refuses it as well, whoever asks
    EXPECT_THROW(dm()->TAMaster->Append(), ERVDataSetError);
    EXPECT_EQ(dm()->TAMaster->State(), data::DataSetState::Browse);
    // Saving after both refusals proves that no half-made entry was left waiting in the module.
    dm()->Save();
    EXPECT_EQ(committed(kf("SELECT COUNT(*) FROM MANGELINHALT")), QVariantList{0});
}

// The first catalogue of an installation, once imported, is shown and takes new entries at once.
TEST_F(MangelkatalogOhneKatalogTest, TheFirstImportedCatalogueTakesEntriesAtOnce)
{
    // what the import wizard stores when it is saved
    execute("INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (900, "
            "'Steiermark', '2026-12-01', 'J', 'J')");
    // Prepared before the click, because the import runs in a modal dialog that holds up the test
    // until it is closed. The catalogue was inserted after the window opened, so the editor must
    // read the list again to show it.
    AnswerModalDialog(QString());
    window->BtnImport->click();
    EXPECT_EQ(window->EDKatalog->Text(), kf("Steiermark"));
    window->TBNeuAnlage->click();
    EXPECT_EQ(boxes, QStringList{});
    EXPECT_EQ(dm()->TAMaster->State(), data::DataSetState::Insert);
    // The new entry has to carry the ID of the catalogue just shown; otherwise it would belong to
    // none.
    EXPECT_EQ(dm()->TAMaster->FieldByName(kf("KATALOGID"))->AsInteger(), 900);
    // The open insert is cancelled before the catalogue it points to is deleted.
    window->CancelChanges();
    execute("DELETE FROM MANGELKATALOG WHERE ID = 900");
}

TEST_F(MangelkatalogFensterTest, MoveIsOnlyOfferedOutsideTheActiveCatalogueAndMovesTheEntry)
{
    EXPECT_FALSE(window->BtnMove->isEnabled()); // the newest catalogue is the active one
    zeigeKatalog(200);
    // The button's state is recalculated for catalogue 200, which isn't the active one.
    window->UpdateControls();
    ASSERT_TRUE(window->BtnMove->isEnabled());
    window->BtnMove->click();
    // Entry 201 was the only one in this catalogue, so the list is empty right after the move,
    // even before saving.
    EXPECT_TRUE(dm()->TAMaster->IsEmpty());
    // The answer given to a question asked while saving. The committed row then has to name
    // catalogue 300 as its owner.
    answer = mrYes;
    window->SaveChanges();
    EXPECT_EQ(committed(kf("SELECT KATALOGID FROM MANGELINHALT WHERE ID = 201")), QVariantList{300});
    // Puts the entry back into catalogue 200, because the move was committed and other tests share
    // the row.
    execute("UPDATE MANGELINHALT SET KATALOGID = 200 WHERE ID = 201");
}

TEST_F(MangelkatalogFensterTest, PrintsTheEntryListOnA4Landscape)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(kf("liste.pdf"));
    bool gesehen = false;
    // Queued before the click, since the print dialog is modal. The printer is switched to a PDF
    // file, so the test needs no real printer and can read the result afterwards.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        gesehen = true;
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });
    window->BtnPrint->click();
    // Without this check a dialog that never appeared would surface only later, as a missing file.
    ASSERT_TRUE(gesehen);
    const QString text = werkzeug(kf("pdftotext"), {kf("-layout"), pdf, kf("-")});
    EXPECT_TRUE(text.contains(kf("Nr"))) << text.toStdString();
    EXPECT_TRUE(text.contains(kf("Titel"))) << text.toStdString();
    EXPECT_TRUE(text.contains(kf("Rauchrohr undicht"))) << text.toStdString();
    const QString info = werkzeug(kf("pdfinfo"), {pdf});
    // pdfinfo gives the size in points, 72 to the inch. A4 across is 297 by 210 mm, which makes
    // about 842 by 595; upright the two numbers would be swapped.
    EXPECT_TRUE(info.contains(kf("842 x 595"))) << info.toStdString();
    EXPECT_TRUE(info.contains(kf("(A4)"))) << info.toStdString();
}

TEST_F(MangelkatalogFensterTest, ExportWritesTheControlFileToTheChosenName)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath(kf("steuer.txt"));
    SetOption(118, kf(";"), true);
    SetOption(119, kf(""), true);
    QTimer::singleShot(0, [&] {
        ChooseFileInDialog(window->SaveDialog, datei);
        // QFileDialog declares accept as protected while it is public in QDialog. The cast makes
        // the call possible, and being virtual it still runs the file dialog's version.
        static_cast<QDialog*>(window->SaveDialog)->accept();
    });
    boxes.clear();
    window->TBExport->click();
    EXPECT_EQ(boxes, QStringList{kf("Die Steuerdatei wurde erstellt")});
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looks at the start of the heading only: field names in quotes, separated by semicolons.
    EXPECT_TRUE(f.readAll().startsWith("\"ID\";\"NUMMER\";"));
}

TEST_F(MangelkatalogFensterTest, ExportIsLeftWhenNoNameIsChosen)
{
    // Cancels the file dialog from within its own event loop; the export must then end without the
    // success message or an error.
    QTimer::singleShot(0, [&] { window->SaveDialog->reject(); });
    boxes.clear();
    window->TBExport->click();
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MangelkatalogFensterTest, FitsTheSmallScreen)
{
    EXPECT_EQ(layouttest::LayoutFaults(window.data()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.data(), kf("Mangelkatalog verwalten")));
}

} // namespace
