// The form selection against the catalogue's database: the reports of option 240, the run and selection
// parameters, the stored printout, the template and PDF lists with their file maintenance, and the
// template source reached by class name.
#include "reports/engine/tests/CatalogueTestSupport.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPListBox.h"
#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/texts/ArrayLists.h"
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/PreparedReport.h"
#include "platform/shell/Shell.h"
#include "reports/druck/DruckSeams.h"
#include "reports/druck/FormDruck.h"
#include "reports/engine/TDMSaveReport.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>

using namespace cataloguetest;

namespace {

// The texts come in row order, so comparing them with a QStringList checks the order and the
// number of rows as well as the names.
QStringList druckItems(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Creates the file or truncates an existing one, so a test may call it repeatedly for the same
// name. The assertion inside ends this helper and not the calling test, which runs on with the
// failure recorded. The file is closed when `f` goes out of scope, so its content is on disk for
// the window.
void touch(const QString& file, const QByteArray& content = "x")
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A missing file reads as an empty array, the same as an empty one. The tests compare with content
// that is not empty, so a file that is not there fails them.
QByteArray druckContent(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records what the form selection asks of the template source.
class RecordingSource : public QObject, public ITemplatePrintSource
{
public:
    // The window gets its source through the registered factory, so the test has no pointer of its
    // own; the constructor leaves one in last(). It is not reset on destruction and is usable only
    // while the owner lives.
    explicit RecordingSource(QObject* owner) : QObject(owner) { last() = this; }
    static RecordingSource*& last()
    {
        static RecordingSource* source = nullptr;
        return source;
    }
    void SetVorlage(const QString& FileName) override { vorlage = FileName; }
    TFieldArrayList& GetFieldList() override { return fields; }
    void Execute() override { ++executed; }
    // A flag the test flips between two runs on the same source.
    bool TemplateUnusable() const override { return unusable; }
    bool Stopped() const override { return false; }
    // A fixed text: finding it again in `shown` or `printed` proves that the result was handed on
    // unchanged.
    QString GetResult() const override { return QStringLiteral("{\\rtf1 Brief}"); }
    void Finish() override { ++finished; }
    void SetSource(QObject* Module) override { source = Module; }
    QObject* MasterDataModule() const override { return nullptr; }
    void SetPdfFormular(const QString& FileName) override { pdf = FileName; }
    void StartPdfFormular() override { ++pdfStarted; }
    void ShowDocument(const QString& Document) override { shown << Document; }
    void PrintDocument(const QString& Document) override { printed << Document; }

    QString vorlage, pdf;
    TFieldArrayList fields;
    int executed = 0, finished = 0, pdfStarted = 0;
    bool unusable = false;
    QObject* source = nullptr;
    QStringList shown, printed;
};

// Gives a test its own template and PDF folders and opens the window the way the program does, by
// class name. The tests work on `window` directly and need open() first.
class DruckFixture : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folders.filePath(s("Vorlagen"))));
        ASSERT_TRUE(QDir().mkpath(folders.filePath(s("PDFVorlagen"))));
        // The setting ends with a slash, so folder plus file name gives the same string that
        // vorlage() builds; the tests compare whole paths.
        SetProgramSetting(s("VORLAGEN"), folders.filePath(s("Vorlagen")) + QLatin1Char('/'));
        SetProgramSetting(s("PDFVORLAGEN"), folders.filePath(s("PDFVorlagen")) + QLatin1Char('/'));
        SetOption(1, 2026);
        // Report ids, each closed by a semicolon, in the order they are listed: 31 is "Rechnung
        // fr5" in row 0, 30 is "Rechnung" in row 1.
        SetOption(240, s("31;30;"));
        SetOption(278, QString());
        SetOption(279, QString());
        RegisterDruckWindows();
    }
    void TearDown() override
    {
        // The window goes before the settings and the base fixture it was opened with. If it has
        // already deleted itself, the QPointer is null and the delete does nothing.
        delete window;
        // The factory is registered globally, so a later test would otherwise get the recording
        // source of this one.
        RegisterTemplatePrintSource(nullptr);
        SetProgramSetting(s("VORLAGEN"), QVariant());
        SetProgramSetting(s("PDFVORLAGEN"), QVariant());
        CatalogueFixture::TearDown();
    }
    TFODruck* open()
    {
        // The cast gives null when the factory makes no such window, which is why the tests wrap
        // open() in an assertion.
        window = qobject_cast<TFODruck*>(CreateWindowOfClass(s("TFODruck"), nullptr));
        return window;
    }
    QString vorlage(const char* name) const { return folders.filePath(s("Vorlagen/") + s(name)); }
    QString pdf(const char* name) const { return folders.filePath(s("PDFVorlagen/") + s(name)); }

    QTemporaryDir folders;
    QPointer<TFODruck> window;
};

} // namespace

TEST_F(DruckFixture, ReportsOfTheOptionInOrderAndRemovingTheFirstKeepsTheSecond)
{
    ASSERT_TRUE(open());
    EXPECT_TRUE(window->windowTitle().startsWith(s("Formularauswahl")));
    EXPECT_EQ(druckItems(window->LBReports), (QStringList{s("Rechnung fr5"), s("Rechnung")}));

    window->LBReports->setCurrentRow(0);
    EXPECT_EQ(window->SelectedName(), s("Rechnung fr5"));
    // The row was picked in the list of reports, not in the list of templates.
    EXPECT_FALSE(window->SelectedFromTemplates());
    window->RemoveSelectedReport();
    EXPECT_EQ(GetOptionStr(240), s("30;"));
    EXPECT_EQ(druckItems(window->LBReports), QStringList{s("Rechnung")});
    // The shortened choice must also have reached the OPTIONS table, not just the value
    // GetOptionStr returns.
    EXPECT_EQ(fb::testing::firstColumn(connection->DB(),
                                       s("SELECT WERT FROM OPTIONS WHERE NAME = 'REP_FORMULARAUSWAHL'")),
              QVariantList{s("30;")});
}

// "Reports einstellen" changes the choice while the form selection stays open: activating the window
// shows the new choice.
TEST_F(DruckFixture, AReportChosenWhileTheWindowIsOpenIsListedOnItsNextActivation)
{
    SetOption(240, QString());
    ASSERT_TRUE(open());
    window->show();
    EXPECT_EQ(window->LBReports->count(), 0);
    SetOption(240, s("30;"));
    // The event is sent straight to the window, so the test does not depend on the desktop giving
    // it the focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    EXPECT_EQ(druckItems(window->LBReports), QStringList{s("Rechnung")});
    window->LBReports->setCurrentRow(0);
    // an activation without a change keeps the selection
    QApplication::sendEvent(window, &activate);
    EXPECT_EQ(window->SelectedName(), s("Rechnung"));
}

TEST_F(DruckFixture, PreviewAndPrintWithNothingChosenSaySo)
{
    ASSERT_TRUE(open());
    window->show();
    // The engine may be null at this point, which counts as no previews. The same fallback is used
    // for the comparison after the clicks.
    const int previews = engine4 ? engine4->previews : 0;
    window->SBPreview->click();
    window->SBPrint->click();
    // One message per click: the preview and the print button each refuse with the same text.
    EXPECT_EQ(boxes, (QStringList{s("Bitte zuerst einen Report oder eine Vorlage auswählen."),
                                  s("Bitte zuerst einen Report oder eine Vorlage auswählen.")}));
    EXPECT_EQ(engine4 ? engine4->previews : 0, previews);
}

// The window follows the module it was bound to last. Deleting the earlier one must not touch it,
// deleting the current one must destroy it, not merely hide it.
TEST_F(DruckFixture, TheWindowClosesWithTheModuleItPrintsFrom)
{
    auto* first = new TDMModuleVater(nullptr);
    auto* second = new TDMModuleVater(nullptr);
    ASSERT_TRUE(open());
    window->show();
    window->SetDataModule(first);
    // bound to the next window's module, the first one's closing leaves it open
    window->SetDataModule(second);
    delete first;
    QApplication::processEvents();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    delete second;
    QTest::qWait(0);
    // Qt leaves objects released with deleteLater() alone while plain processEvents() runs outside
    // an event loop, so the deferred deletions are delivered explicitly before the pointer is
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(DruckFixture, RemovingAnIdTakesOnlyTheWholeEntry)
{
    // "7;" is also the end of "17;": only the whole entry goes
    SetOption(240, s("7;17;"));
    ASSERT_TRUE(open());
    EXPECT_EQ(druckItems(window->LBReports), (QStringList{s("Tagesliste"), s("Objektliste fr5")}));
    window->LBReports->setCurrentRow(0);
    // Cutting the text "7;" wherever it occurs would turn "7;17;" into "1"; the right result is
    // "17;", which still names "Objektliste fr5".
    window->RemoveSelectedReport();
    EXPECT_EQ(GetOptionStr(240), s("17;"));
    EXPECT_EQ(druckItems(window->LBReports), QStringList{s("Objektliste fr5")});
}

TEST_F(DruckFixture, RunParametersAtConstructionAndSelectionDefaultsWithoutAnAnswer)
{
    ASSERT_TRUE(open());
    std::vector<BusRecord> sent = recorded(MSG_OPTION_CHANGED);
    QList<QVariantList> payloads;
    for (const BusRecord& r : sent) {
        TOptionPayload p;
        // Options below 1000 use the same message and are left out, so the comparison covers the
        // run parameters alone, in the order they were sent.
        if (ReadOptionPayload(r.value, p) && p.Number >= 1000) payloads << QVariantList{p.Number, p.Value};
    }
    EXPECT_EQ(payloads, (QList<QVariantList>{{1000, s("J")}, {1002, s("N")}, {1001, 12}}));

    // Emptied so that the count below covers the click alone. A click on one check box sends three
    // option messages, as many as there are run parameters at construction.
    bus.clear();
    window->CBRechnungskopie->click();
    EXPECT_EQ(recorded(MSG_OPTION_CHANGED).size(), 3u);

    // The window asks for the selection over the bus, once and in its own name. Nothing in this
    // test answers, so the parameters checked below are the defaults.
    window->PrepareReportRun();
    ASSERT_EQ(recorded(MSG_GET_SELECTION_SQL).size(), 1u);
    EXPECT_EQ(recorded(MSG_GET_SELECTION_SQL).front().sender, window.data());
    TFieldArrayList& params = catalogue->GetParams();
    // The year comes from option 1, set to 2026 by the fixture.
    EXPECT_EQ(params.GetValue(s("JAHR")).toInt(), 2026);
    EXPECT_EQ(params.GetValue(s("Listentyp")).toInt(), 0);
    // The defaults hold one entry per group: O1 is 1 and K1 is 2, each with a maximum of 1. The
    // slots 2 to 5 exist as Null, which the loop checks.
    EXPECT_EQ(params.GetValue(s("OMaxResults")).toInt(), 1);
    EXPECT_EQ(params.GetValue(s("O1")).toInt(), 1);
    EXPECT_EQ(params.GetValue(s("KMaxResults")).toInt(), 1);
    EXPECT_EQ(params.GetValue(s("K1")).toInt(), 2);
    for (const char* name : {"O2", "O3", "O4", "O5", "K2", "K3", "K4", "K5"})
        EXPECT_TRUE(params.GetValue(s(name)).isNull()) << name;
}

TEST_F(DruckFixture, ReprintShowsTheStoredPrintoutInsteadOfRunningTheReport)
{
    // Loads "Rechnung" so that `engine4` is there to take the stored pages.
    ASSERT_TRUE(catalogue->LoadReport(30, false));
    // The smallest printout that can be stored: one page without objects, serialised to the XML
    // the engine holds as its prepared report.
    reportkit::PreparedReport pages;
    pages.name = s("Rechnung");
    pages.pages.emplace_back();
    QBuffer xml;
    xml.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pages.saveToStream(xml));
    engine4->PreparedReport = xml.data();
    // The printout is stored as 601. The inserted row links 601 to the reference 9101, and
    // refIds() makes 9101 the record in question, so the search for stored printouts finds this
    // one.
    TDMREPAuswahlRuvexa::GlobalPrintoutId() = 601;
    catalogue->StorePrintout(engine4);
    exec(catalogueDatabase().db(), s("INSERT INTO REPORTS_PRINTED (REPORTID, REFID) VALUES (601, 9101)"));
    TestReportModule::refIds() = s("(9101)");
    // Stands in for the dialog that lets the user choose a printout; true means that one was
    // accepted.
    TDMSaveReport::SetChooseRunner([](TMSPrintedReports&) { return true; });

    ASSERT_TRUE(open());
    // Row 1 is report 30, the one whose printout was stored.
    window->LBReports->setCurrentRow(1);
    ASSERT_EQ(window->SelectedName(), s("Rechnung"));
    window->CBWiederholung->setChecked(true);
    const int previewsBefore = engine4->previews;
    window->SBPreview->click();
    window->SBPrint->click();
    TDMSaveReport::SetChooseRunner(nullptr);
    // Both buttons lead to the stored pages, hence 2. The report itself is neither previewed nor
    // printed again, and no selection is requested because nothing is run.
    EXPECT_EQ(engine4->storedPrintoutsShown, 2);
    EXPECT_EQ(engine4->previews, previewsBefore);
    EXPECT_EQ(engine4->prints, 0);
    EXPECT_TRUE(recorded(MSG_GET_SELECTION_SQL).empty());
}

struct MaskCase
{
    const char* mask;
    QStringList listed;
    bool lockFileDeleted; // only a lock file that matches the mask is seen (and deleted)
};

TEST_F(DruckFixture, TemplateListByMaskWithLockFilesDeleted)
{
    // "Brief" matches the start of two names. "~Brief.rtf" starts with a tilde, does not match and
    // stays on disk. With the empty mask the lock file is seen and deleted. Brief.doc would show
    // up as a second "Brief" and must not be listed in either case.
    const MaskCase cases[] = {
        {"Brief", {s("Brief"), s("Briefkopf")}, false},
        {"", {s("Brief"), s("Briefkopf"), s("Rechnung")}, true},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        // The files are written anew for each case, since opening the window may have deleted the
        // lock files of the one before.
        for (const char* name : {"Brief.rtf", "Briefkopf.rtf", "Rechnung.rtf", "Brief.doc", "~Brief.rtf"})
            touch(vorlage(name));
        touch(pdf("Antrag.pdf"));
        touch(pdf("Befund.frm"));
        touch(pdf("~Antrag.pdf"));
        SetOption(278, s(c.mask));
        ASSERT_TRUE(open());
        window->show();
        EXPECT_EQ(druckItems(window->LBTemplates), c.listed);
        EXPECT_EQ(QFile::exists(vorlage("~Brief.rtf")), !c.lockFileDeleted);
        // Forms are listed with their full path and extension, unlike the templates, and both .pdf
        // and .frm count. The mask of option 278 has no effect on them.
        EXPECT_EQ(druckItems(window->LBPdf), (QStringList{pdf("Antrag.pdf"), pdf("Befund.frm")}));
        EXPECT_FALSE(QFile::exists(pdf("~Antrag.pdf")));
        // The next case needs a new window that reads its mask; the QPointer turns null here.
        delete window;
    }
}

TEST_F(DruckFixture, CopyNeverOverwritesAndDeleteMovesIntoTheArchive)
{
    // Different contents show which file ended up under which name.
    touch(vorlage("Brief.rtf"), "neu");
    touch(vorlage("Mahnung.rtf"), "vorhanden");
    ASSERT_TRUE(open());
    window->show();
    window->LBTemplates->setCurrentRow(0);
    ASSERT_EQ(window->SelectedTemplateFile(), vorlage("Brief.rtf"));

    // Replaces the dialog asking for the new name. It receives the path of the selected template
    // as a suggestion, changes it in place and returns true to accept.
    window->AskNewTemplateName = [this](QString& name) {
        EXPECT_EQ(name, vorlage("Brief.rtf"));
        name = vorlage("Mahnung.rtf");
        return true;
    };
    window->CopyTemplate();
    EXPECT_EQ(boxes, QStringList{s("Fehler beim Duplizieren: Ist die Datei schon vorhanden?")});
    // The existing target keeps its content: a copy onto a name in use fails with a message.
    EXPECT_EQ(druckContent(vorlage("Mahnung.rtf")), QByteArray("vorhanden"));

    window->AskNewTemplateName = [this](QString& name) {
        name = vorlage("Brief2.rtf");
        return true;
    };
    window->CopyTemplate();
    EXPECT_EQ(druckContent(vorlage("Brief2.rtf")), QByteArray("neu"));
    // The list is read again after the copy, in alphabetical order.
    EXPECT_EQ(druckItems(window->LBTemplates), (QStringList{s("Brief"), s("Brief2"), s("Mahnung")}));

    // an archived template of the same name is replaced
    ASSERT_TRUE(QDir().mkpath(vorlage("Archiv")));
    touch(vorlage("Archiv/Brief.rtf"), "alt");
    // The message of the failed copy is still recorded and would spoil the comparison with the
    // question below.
    boxes.clear();
    window->LBTemplates->setCurrentRow(0);
    window->DeleteTemplate();
    EXPECT_EQ(boxes, QStringList{s("Soll die Vorlage ") + vorlage("Brief.rtf") + s(" entfernt werden?")});
    EXPECT_FALSE(QFile::exists(vorlage("Brief.rtf")));
    // "neu" is the content of the deleted template: the file was moved, and the older "alt" of the
    // archive gave way.
    EXPECT_EQ(druckContent(vorlage("Archiv/Brief.rtf")), QByteArray("neu"));
    EXPECT_EQ(druckItems(window->LBTemplates), (QStringList{s("Brief2"), s("Mahnung")}));

    // Cancel keeps the file
    boxAnswer = mrCancel;
    // Row 0 is now Brief2, since Brief has gone from the list.
    window->LBTemplates->setCurrentRow(0);
    window->DeleteTemplate();
    EXPECT_TRUE(QFile::exists(vorlage("Brief2.rtf")));
}

TEST_F(DruckFixture, FormDeletionGoesToTheTrash)
{
    // Records the path and removes the file, so the window's list afterwards looks as it would
    // after a real move to the trash.
    struct TrashBackend : ShellBackend
    {
        bool moveToTrash(const QString& path) override
        {
            trashed << path;
            return QFile::remove(path);
        }
        QStringList trashed;
    } backend;
    Shell::setBackend(&backend);
    touch(pdf("Antrag.pdf"));
    ASSERT_TRUE(open());
    window->show();
    window->LBPdf->setCurrentRow(0);
    window->DeleteForm();
    // Taken back here because the backend is a local object of this test.
    Shell::setBackend(nullptr);
    EXPECT_EQ(backend.trashed, QStringList{pdf("Antrag.pdf")});
    EXPECT_EQ(boxes, QStringList{s("Soll das Formular bzw die PDF ") + pdf("Antrag.pdf") + s(" entfernt werden?")});
    EXPECT_EQ(window->LBPdf->count(), 0);
}

// No template source is registered here, so filling a template and opening a paper form each
// answer with the same message instead of doing nothing.
TEST_F(DruckFixture, TemplatesAndPaperFormsWithoutTheirModulesAreNotAvailable)
{
    touch(vorlage("Brief.rtf"));
    ASSERT_TRUE(open());
    window->show();
    EXPECT_EQ(window->LBFormular->count(), 0);
    window->LBTemplates->setCurrentRow(0);
    window->GenerateTemplate();
    window->OpenForm();
    EXPECT_EQ(boxes, (QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                                  s("Diese Funktion ist in dieser Version noch nicht verfügbar.")}));
}

TEST_F(DruckFixture, FilledTemplateGoesToTheDocumentAndTheSourceAlwaysFinishes)
{
    // Registered before the window is opened, since the window makes its source from this factory.
    // The owner passed in becomes the QObject parent and deletes the source.
    RegisterTemplatePrintSource([](QObject* owner) -> ITemplatePrintSource* { return new RecordingSource(owner); });
    touch(vorlage("Brief.rtf"));
    ASSERT_TRUE(open());
    window->show();
    RecordingSource* source = RecordingSource::last();
    ASSERT_TRUE(source);
    window->LBTemplates->setFocus();
    window->LBTemplates->setCurrentRow(0);
    EXPECT_TRUE(window->SelectedFromTemplates());
    // The source learns the template as soon as the row is selected, before a run is started.
    EXPECT_EQ(source->vorlage, vorlage("Brief.rtf"));
    window->SBPreview->click();
    EXPECT_EQ(source->shown, QStringList{s("{\\rtf1 Brief}")});
    // The template's fields are filled with the same defaults a report run gets.
    EXPECT_EQ(source->fields.GetValue(s("JAHR")).toInt(), 2026);
    EXPECT_EQ(source->fields.GetValue(s("K1")).toInt(), 2);
    EXPECT_EQ(source->finished, 1);

    // An unusable template yields no document, so `shown` stays at 1, yet Finish is still called
    // and its count goes to 2.
    source->unusable = true;
    window->GenerateTemplate();
    EXPECT_EQ(source->shown.size(), 1);
    EXPECT_EQ(source->finished, 2);

    source->unusable = false;
    window->SBPrint->click();
    EXPECT_EQ(source->printed, QStringList{s("{\\rtf1 Brief}")});
    EXPECT_EQ(source->shown.size(), 1);
    // Printing a template leaves the report engine untouched.
    EXPECT_TRUE(engine4 == nullptr || engine4->prints == 0);
}

// Opened as the main window opens it, without a size of its own: the window takes the size its contents
// ask for, at least the 180 by 300 pixels of its minimum, and every check box shows its whole text.
TEST_F(DruckFixture, OpensAtTheSizeOfItsContentsWithTheWholeTextOfItsChecks)
{
    ASSERT_TRUE(open());
    window->show();
    // The layout settles when the window is shown, so sizes are read after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Compared with an empty list, not just counted, so a failure prints the faults themselves.
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
    EXPECT_GE(window->width(), 180);
    EXPECT_GE(window->height(), 300);
    // the window cannot be made narrower than its check boxes
    window->resize(180, 300);
    // Lets the layout react to the resize before it is checked again.
    QApplication::processEvents();
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
}

// Saves a picture of the filled window below the build directory. It fails when the picture cannot
// be written; there is no comparison with a reference image.
TEST_F(DruckFixture, Screenshot)
{
    for (const char* name : {"Brief.rtf", "Mahnung.rtf", "Rauchfangkehrer Info.rtf"})
        touch(vorlage(name));
    touch(pdf("Antrag Feuerpolizei.pdf"));
    ASSERT_TRUE(open());
    // A fixed size keeps the pictures of different runs comparable.
    window->resize(260, 480);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->LBReports->setCurrentRow(1);
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/formularauswahl.png")));
}
