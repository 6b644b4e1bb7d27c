// The wizard framework through a small selection wizard over the customers of a real database: page
// navigation and its buttons, "Fertigstellen" with page checks, the selection on entering the list
// page, the busy switch, the presets and the messages to the report catalogue.
#include "shell/wizards/WizzardAuswahl.h"
#include "shell/wizards/tests/WizardFixture.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/ProgramValues.h"
#include "shell/search/FrameGridSerienbrief.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

using namespace wizardtest;

namespace {

// A selection wizard with one page of its own between the filter and the list page, whose check
// can refuse, with or without StopFinish; the filter is one condition text.
class TWIZTest : public TWIZAuswahl
{
public:
    // The extra page goes in directly before the list page, which makes the order TSBereich,
    // TSFilter, TSDetail, TSListe. The name passed to the base class turns up again in the
    // settings section "Ruvexa\Auswahl\WIZTest".
    explicit TWIZTest(QWidget* owner = nullptr) : TWIZAuswahl(owner, QStringLiteral("WIZTest"))
    {
        TSDetail = new TTabSheet(PageControl);
        TSDetail->setObjectName(QStringLiteral("TSDetail"));
        PageControl->insertTab(PageControl->indexOf(TSListe), TSDetail, QStringLiteral("TSDetail"));
        CBTest = new TZPCheckBox(QStringLiteral("Test"), Panel3);
        // Object names matter here: presets address a control by its name, and the Ctrl mouse
        // message carries it.
        CBTest->setObjectName(QStringLiteral("CBTest"));
        CBJa = new TZPCheckBox(QStringLiteral("Ja"), Panel3);
        CBJa->setObjectName(QStringLiteral("CBJa"));
        EDDatum = new TZPDateEdit(Panel3);
        EDDatum->setObjectName(QStringLiteral("EDDatum"));
        RGAuswahl->SetItems({QStringLiteral("Alle"), QStringLiteral("Auswahl")});
        // Logs every page that is asked for its consent, then lets TSDetail refuse on demand.
        // StopFinish is touched only on a refusal, so a test can tell whether the flag or the
        // refusal itself ended the run.
        PM->OnCheckNextPage = [this](QWidget* page, bool& accept) {
            checked << page->objectName();
            if (page == TSDetail && refuse) {
                accept = false;
                StopFinish = setStopFinish;
            }
        };
        BindStrgMouseMove(CBTest);
    }

    // Counts how often the selection is built. With an empty condition nothing is added, and the
    // list shows every row of the select.
    void BuildFilter() override
    {
        ++builds;
        if (!condition.isEmpty()) FLTMaster->AddCondition(condition);
    }

    TTabSheet* TSDetail;
    QCheckBox* CBTest;
    QCheckBox* CBJa;
    TZPDateEdit* EDDatum;
    QString condition;
    bool refuse = false;
    bool setStopFinish = false;
    int builds = 0;
    QStringList checked;
};

// The conditions in the tests use the alias K, so the select has to keep it. The order by ID makes
// the list comparable with the oracle query.
const QString kundenSelect = QStringLiteral("SELECT K.ID, K.NUMMER, K.SUCHCODE FROM KUNDE K ORDER BY K.ID");

class WizardFrameworkTest : public WizardFixture
{
protected:
    TWIZTest* open() { return openWizard<TWIZTest>(kundenSelect); }
};

TEST_F(WizardFrameworkTest, BackIsOffOnTheFirstPageAndNextAndFinishOnTheLastNavigablePage)
{
    TWIZTest* w = open();
    // Starting stores the report ID and activates the range page, the first one.
    w->StartForReport(7);
    EXPECT_EQ(w->ReportID, 7);
    EXPECT_EQ(w->PM->ActivePage(), w->TSBereich);
    EXPECT_FALSE(w->BtnBack->isEnabled());
    EXPECT_TRUE(w->BtnNext->isEnabled());
    EXPECT_TRUE(w->BtnFertig->isEnabled());

    w->BtnNext->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSFilter);
    EXPECT_TRUE(w->BtnBack->isEnabled());

    // A page with a Tag is skipped: the filter page's next page is then the list page, the last one.
    w->TSDetail->SetTag(1);
    w->BtnNext->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_TRUE(w->BtnBack->isEnabled());
    EXPECT_FALSE(w->BtnNext->isEnabled());
    EXPECT_FALSE(w->BtnFertig->isEnabled());

    w->BtnBack->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSFilter);
    EXPECT_TRUE(w->BtnNext->isEnabled());
}

TEST_F(WizardFrameworkTest, FinishFromTheRangePageChecksEveryPageAndStopsOnTheListPage)
{
    TWIZTest* w = open();
    w->StartForReport(3);
    // One click walks through all the pages. The list page does not appear among the checked ones,
    // because the run ends there and no next page is asked for.
    w->BtnFertig->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_EQ(w->checked, (QStringList{QStringLiteral("TSBereich"), QStringLiteral("TSFilter"),
                                       QStringLiteral("TSDetail")}));
    // The selection was built once, announced, prepared with the list grid and opened.
    EXPECT_EQ(w->builds, 1);
    ReportModule* report = reportOf(w);
    EXPECT_EQ(report->prepared, 1);
    EXPECT_EQ(report->preparedGrid, w->GridFrame->Grid());
    // Without a condition the list must hold every customer in ID order, read here by a separate
    // query.
    EXPECT_EQ(report->ids(), oracle(QStringLiteral("SELECT ID FROM KUNDE ORDER BY ID")));
    const auto opened = recorded(MSG_SELECTION_OPENED);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value.toInt(), 1);
    EXPECT_EQ(opened[0].sender, w);
    EXPECT_TRUE(w->BtnVoransicht->isEnabled());
    EXPECT_TRUE(w->BtnDruck->isEnabled());
}

TEST_F(WizardFrameworkTest, FinishStopsAtARefusingPageWithAndWithoutStopFinish)
{
    // Finish has to end on the refusing page in both cases. With StopFinish left false, only the
    // refused page change can end the run; a loop waiting for the flag or the list page would
    // never return. No selection is built, since the list page is not reached.
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "StopFinish set" : "StopFinish not set");
        TWIZTest* w = open();
        w->StartForReport(1);
        w->refuse = true;
        w->setStopFinish = stop;
        w->BtnFertig->click(); // must come back
        EXPECT_EQ(w->PM->ActivePage(), w->TSDetail);
        EXPECT_EQ(w->builds, 0);
        EXPECT_EQ(w->StopFinish, stop);
    }
}

TEST_F(WizardFrameworkTest, AnEmptySelectionLeavesTheActionButtonsOff)
{
    TWIZTest* w = open();
    // No row matches, yet the data set is opened. The buttons must therefore depend on there being
    // rows, not just on the selection being open.
    w->condition = QStringLiteral("(K.ID < 0)");
    w->StartForReport(1);
    w->BtnFertig->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_TRUE(reportOf(w)->TAMaster->Active());
    EXPECT_TRUE(reportOf(w)->ids().isEmpty());
    // The casts give the list one element type, which the range-based loop needs for its
    // initializer list.
    for (QWidget* b : {static_cast<QWidget*>(w->BtnErstellen), static_cast<QWidget*>(w->BtnVoransicht),
                       static_cast<QWidget*>(w->BtnDruck)})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
}

TEST_F(WizardFrameworkTest, LeavingTheListPageClosesTheSelectionAndEnteringBuildsItAgain)
{
    TWIZTest* w = open();
    // Number 101 belongs to the customer with ID 2, and 103 below to the one with ID 4.
    w->condition = QStringLiteral("(K.NUMMER = '101')");
    w->StartForReport(1);
    w->BtnFertig->click();
    EXPECT_EQ(reportOf(w)->ids(), QList<int>{2});
    w->BtnBack->click();
    EXPECT_FALSE(reportOf(w)->TAMaster->Active());
    EXPECT_FALSE(w->BtnVoransicht->isEnabled());
    // Changed while the selection is closed. Entering the list page again must drop the old
    // condition and build with the new one: both joined by AND would match no row, but the
    // expected result is ID 4.
    w->condition = QStringLiteral("(K.NUMMER = '103')");
    w->BtnNext->click();
    EXPECT_EQ(w->builds, 2);
    EXPECT_EQ(reportOf(w)->ids(), QList<int>{4});
}

TEST_F(WizardFrameworkTest, MaintenanceModeShowsTheSelectedSql)
{
    SetMaintenanceMode(true);
    TWIZTest* w = open();
    w->condition = QStringLiteral("(K.NUMMER = '101')");
    w->StartForReport(1);
    w->BtnFertig->click();
    // The mode is global, so it is switched off right after the click, before an ASSERT can leave
    // the test early.
    SetMaintenanceMode(false);
    const auto shown = recorded(MSG_SHOW_SQL);
    ASSERT_EQ(shown.size(), 1u);
    // The message carries the statement with the filter's condition worked in, not just the select
    // the module was created with.
    EXPECT_TRUE(shown[0].value.toString().contains(QStringLiteral("K.NUMMER = '101'")));
}

TEST_F(WizardFrameworkTest, ABusyModuleOffersOnlyAbbruchAndKeepsTheWizardOpen)
{
    TWIZTest* w = open();
    // A button with this Tag that is hidden beforehand must not come back when the busy state ends
    // and the other buttons are shown again.
    w->BtnErstellen->setProperty("Tag", 1);
    w->BtnErstellen->hide();
    w->show();
    w->StartForReport(1);
    // Setting the module busy is all that happens here; the wizard switches its buttons in
    // response.
    TDMModuleVater::SetBusy(reportOf(w), true);
    const QList<QWidget*> normal{w->BtnBack,  w->BtnNext,       w->BtnFertig,
                                 w->BtnClose, w->BtnVoransicht, w->BtnDruck};
    // isHidden reports whether the button itself was hidden, regardless of the state of its parent
    // widgets.
    for (QWidget* b : normal)
        EXPECT_TRUE(b->isHidden()) << qPrintable(b->objectName());
    EXPECT_FALSE(w->BtnAbbruch->isHidden());

    QPointer<TWIZTest> guard(w);
    EXPECT_FALSE(w->close());
    // A refused close must not leave a deferred delete behind either. Such events are carried out
    // here, so the guard would be null if one had been queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard);
    EXPECT_TRUE(w->isVisible());

    // Cancelling ends the module's busy state, and that in turn brings the normal buttons back.
    w->BtnAbbruch->click();
    EXPECT_FALSE(reportOf(w)->Busy());
    for (QWidget* b : normal)
        EXPECT_FALSE(b->isHidden()) << qPrintable(b->objectName());
    EXPECT_TRUE(w->BtnAbbruch->isHidden());
    EXPECT_TRUE(w->BtnErstellen->isHidden()); // its Tag keeps it hidden
}

TEST_F(WizardFrameworkTest, ClosingFreesTheWizardUnlessTheCallerKeepsIt)
{
    TWIZTest* kept = open();
    kept->show();
    // With caHide the wizard only disappears, and the pointer stays valid after the close. The
    // fixture deletes it in TearDown.
    kept->CloseAction = TWIZVater::caHide;
    EXPECT_TRUE(kept->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<TWIZTest> keptGuard(kept);
    ASSERT_TRUE(keptGuard);
    EXPECT_FALSE(kept->isVisible());

    // This wizard keeps the default close action, which frees it. QPointer turns null when its
    // object is deleted, so both guards can be read afterwards.
    QPointer<TWIZTest> freed(open());
    QPointer<TWindowModule> module(freed->GetDataModule());
    freed->show();
    EXPECT_TRUE(freed->close());
    // No event loop runs in the test, so a deferred delete is carried out only when it is sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(freed);
    EXPECT_FALSE(module); // the report module goes with its wizard
}

TEST_F(WizardFrameworkTest, PresetsSetTodayForNowAndLeaveACheckBoxOnAnUnknownValue)
{
    TWIZTest* w = open();
    // Both starting states are tried, because "X" means neither yes nor no and must leave the
    // check box as it was; a single run could not tell "unchanged" from "set to that state".
    for (bool before : {false, true}) {
        w->CBTest->setChecked(before);
        w->CBJa->setChecked(false);
        // Each entry is a pair of control name and value. "now" gives today's date, "J" checks a
        // box, and "1" becomes the item index of the radio group, so "Auswahl" is chosen. The name
        // without a control has no effect on the others.
        ReportPresetList() = {QVariant(),
                              QVariantList{QStringLiteral("EDDatum"), QStringLiteral("now")},
                              QVariantList{QStringLiteral("CBTest"), QStringLiteral("X")},
                              QVariantList{QStringLiteral("CBJa"), QStringLiteral("J")},
                              QVariantList{QStringLiteral("RGAuswahl"), QStringLiteral("1")},
                              QVariantList{QStringLiteral("KeinSolches"), QStringLiteral("J")},
                              QVariant()};
        TWIZVater::ApplyPresetValues(w);
        EXPECT_EQ(w->EDDatum->Date(), QDate::currentDate());
        EXPECT_EQ(w->CBTest->isChecked(), before);
        EXPECT_TRUE(w->CBJa->isChecked());
        EXPECT_EQ(w->RGAuswahl->ItemIndex(), 1);
    }
    // "N" clears; a broken entry ends the loop quietly, the entries after it are not applied.
    ReportPresetList() = {QVariant(), QVariantList{QStringLiteral("CBJa"), QStringLiteral("N")},
                          QVariantList{QStringLiteral("RGAuswahl"), QStringLiteral("x")},
                          QVariantList{QStringLiteral("CBTest"), QStringLiteral("N")}, QVariant()};
    // Starts checked, so its "N" behind the broken "x" would show if it were still applied. CBJa
    // stands before the broken entry and is cleared.
    w->CBTest->setChecked(true);
    TWIZVater::ApplyPresetValues(w);
    EXPECT_FALSE(w->CBJa->isChecked());
    EXPECT_TRUE(w->CBTest->isChecked());
}

TEST_F(WizardFrameworkTest, ActionsGoToTheReportCatalogueWithTheReportAndTheWizard)
{
    TWIZTest* w = open();
    w->StartForReport(42);
    // The list page has to be reached first: preview and print are enabled only over an open
    // selection with rows, and click does nothing on a disabled button.
    w->BtnFertig->click();
    w->BtnVoransicht->click();
    w->BtnDruck->click();
    w->SBOptionen->click();
    // Each action sends exactly one message, with the report ID as its value and the wizard as its
    // sender.
    for (int msg : {MSG_REPORT_PREVIEW, MSG_REPORT_PRINT, MSG_REPORT_OPTIONS}) {
        const auto sent = recorded(msg);
        ASSERT_EQ(sent.size(), 1u) << msg;
        EXPECT_EQ(sent[0].value.toInt(), 42);
        EXPECT_EQ(sent[0].sender, w);
    }
    // An ID that is already set wins: 42 stays and 5 is ignored.
    w->SetReportIdOnce(5);
    EXPECT_EQ(w->ReportID, 42);
}

TEST_F(WizardFrameworkTest, CtrlMouseMoveOverAFilterControlSendsItsName)
{
    TWIZTest* w = open();
    // The events are sent straight to the control, so the real mouse and the window's visibility
    // play no part. The move without Ctrl comes first and must send nothing, which ties the single
    // message below to the modifier.
    QMouseEvent plain(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w->CBTest, &plain);
    EXPECT_TRUE(recorded(MSG_CTRL_MOUSE_MOVE).empty());
    QMouseEvent ctrl(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                     Qt::ControlModifier);
    // CBTest reacts because the constructor passed it to BindStrgMouseMove.
    QApplication::sendEvent(w->CBTest, &ctrl);
    const auto sent = recorded(MSG_CTRL_MOUSE_MOVE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value.toString(), QStringLiteral("CBTest"));
}

TEST_F(WizardFrameworkTest, TheMarkedRowsGoToTheObjectPool)
{
    // The object number is selected under the name OBJEKT, and the pool receives these numbers,
    // such as "O1", rather than the IDs.
    auto* w = openWizard<TWIZTest>(QStringLiteral("SELECT ID, NUMMER AS OBJEKT FROM OBJEKT ORDER BY ID"));
    w->StartForReport(1);
    w->BtnFertig->click();
    w->ShowObjekt();
    EXPECT_TRUE(recorded(MSG_ADD_TO_POOL).empty()); // nothing marked: nothing sent
    auto* grid = qobject_cast<TZPXDBGrid*>(w->GridFrame->Grid());
    ASSERT_NE(grid, nullptr);
    TZPDataSet* master = reportOf(w)->TAMaster;
    // Marking applies to the row the data set stands on. The two Next calls skip the second row,
    // so "O2" must be missing from the result.
    master->First();
    grid->SetCurrentRowSelected(true);
    master->Next();
    master->Next();
    grid->SetCurrentRowSelected(true);
    w->ShowObjekt();
    QStringList sent;
    // Every marked row arrives as a message of its own, in the order sent.
    for (const BusRecord& r : recorded(MSG_ADD_TO_POOL))
        sent << r.value.toString();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("O1"), QStringLiteral("O3")}));
}

// A registered selection grid frame: what the wizard hands it and asks of it.
class TestGridFrame : public QWidget, public ISelectionGridFrame
{
public:
    // The frame stands in for its own grid as well, and the writer is its child, so Qt deletes it
    // together with the frame.
    explicit TestGridFrame(QWidget* parent) : QWidget(parent), writer(new TZPAsciiWriter(this)) {}
    QWidget* FrameWidget() override { return this; }
    QWidget* Grid() override { return this; }
    void SetReportModule(TDMModuleVater* Module) override { module = Module; }
    void SetSettingsSection(const QString& Section) override { section = Section; }
    void OpenCurrentRecord() override { calls << QStringLiteral("OpenCurrentRecord"); }
    QVariantList MarkedValues(const QString&) override { return {}; }
    TZPAsciiWriter* FrameAsciiWriter() override { return writer; }
    // The hooks only log their name and the record they got, in one common list, so the test can
    // check both the routing and the order of the calls. The flag passed by reference stays
    // unchanged.
    void AsciiWriterBeforeWriteFieldNames(QString& Rec, bool&) override
    {
        calls << QStringLiteral("names ") + Rec;
    }
    void AsciiWriterBeforeWriteRecord(QString& Rec, bool&) override
    {
        calls << QStringLiteral("record ") + Rec;
    }
    void AsciiWriterAfterFileWritten(QObject*) override { calls << QStringLiteral("written"); }

    TZPAsciiWriter* writer;
    TDMModuleVater* module = nullptr;
    QString section;
    QStringList calls;
};

TEST_F(WizardFrameworkTest, ARegisteredGridFrameGetsTheModuleItsSettingsAndTheExportEvents)
{
    // The creator must be registered before the wizard is opened, because the grid frame is looked
    // up by this name during open.
    ClassRegistry<TSelectionGridCreator>::Register(QStringLiteral("TFRGridSerienbrief"),
                                                   [](QWidget* parent) { return new TestGridFrame(parent); });
    TWIZTest* w = open();
    // Taken out again straight after use and before the first ASSERT, so later tests do not get
    // this frame even if this one fails.
    ClassRegistry<TSelectionGridCreator>::Unregister(QStringLiteral("TFRGridSerienbrief"));
    auto* frame = dynamic_cast<TestGridFrame*>(w->GridFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->section, QStringLiteral("Ruvexa\\Auswahl\\WIZTest"));
    // The frame gets the same module that the wizard holds, not a copy.
    EXPECT_EQ(frame->module, w->GetDataModule());
    QString rec = QStringLiteral("A");
    bool skip = false;
    // The writer's events are raised by hand, without an export. They reach the log only if the
    // wizard has connected the writer to the frame's hooks.
    frame->writer->BeforeWriteFieldNames(rec, skip);
    frame->writer->BeforeWriteRecord(rec, skip);
    frame->writer->AfterFileWritten(frame->writer);
    // F11 in the wizard is passed on to the frame as a request to open the current record.
    w->FormKeyDown(Qt::Key_F11, Qt::NoModifier);
    EXPECT_EQ(frame->calls, (QStringList{QStringLiteral("names A"), QStringLiteral("record A"),
                                         QStringLiteral("written"), QStringLiteral("OpenCurrentRecord")}));
}

TEST_F(WizardFrameworkTest, TheSerialLetterGridListsTheMasterAndHandsOnTheMarkedObjectsInRowOrder)
{
    // Registers the real frame under the same name the test frame used above, and it is likewise
    // removed once the wizard has been opened.
    RegisterSerienbriefGrid();
    auto* w = openWizard<TWIZTest>(QStringLiteral("SELECT ID, NUMMER AS OBJEKT FROM OBJEKT ORDER BY ID"));
    ClassRegistry<TSelectionGridCreator>::Unregister(QStringLiteral("TFRGridSerienbrief"));
    auto* frame = qobject_cast<TFRGridSerienbrief*>(w->FRGrid);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->DataModule(), w->GetDataModule());
    TZPDataSet* master = reportOf(w)->TAMaster;
    // Frame, filter and grid must all work on the report's master data set; otherwise moving and
    // marking through master below would not affect the grid.
    EXPECT_EQ(frame->DataSet(), master);
    EXPECT_EQ(frame->FLTMaster()->DataSet(), master);
    EXPECT_EQ(frame->GridMaster()->LayoutSection(), QStringLiteral("Ruvexa\\Auswahl\\WIZTest"));
    EXPECT_EQ(frame->FrameAsciiWriter(), frame->AsciiWriter());
    EXPECT_EQ(w->GridFrame->Grid(), frame->GridMaster());

    w->StartForReport(1);
    w->BtnFertig->click();
    // The third row is marked before the first; the pool gets them as the list shows them.
    master->First();
    master->Next();
    master->Next();
    frame->GridMaster()->SetCurrentRowSelected(true);
    master->First();
    frame->GridMaster()->SetCurrentRowSelected(true);
    w->ShowObjekt();
    QStringList sent;
    for (const BusRecord& r : recorded(MSG_ADD_TO_POOL))
        sent << r.value.toString();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("O1"), QStringLiteral("O3")}));
}

TEST_F(WizardFrameworkTest, TheWizardCarriesReloadAndSortAndTheDialogsOfTheLists)
{
    TWIZTest* w = open();
    EXPECT_EQ(w->ToolButtons(), 1032u);
    EXPECT_EQ(w->EnabledToolButtons(), 1032u);
    // Freeing on close is the default; a caller that wants to keep the wizard has to change it
    // before closing.
    EXPECT_EQ(w->CloseAction, TWIZVater::caFree);
    EXPECT_EQ(w->SaveDialog->windowTitle(), QStringLiteral("Steuerdatei"));
    EXPECT_EQ(w->SaveDialog->nameFilters(),
              (QStringList{QStringLiteral("Textdatei (*.txt)"), QStringLiteral("csv-Format (Excel) (*.csv)"),
                           QStringLiteral("Ruvexa Objektliste (*.lis)"), QStringLiteral("Alle Files (*)")}));
    EXPECT_EQ(w->OpenDialog->windowTitle(), QStringLiteral("Objektliste laden"));
    EXPECT_EQ(w->OpenDialog->nameFilters(), (QStringList{QStringLiteral("Ruvexa Objektliste (*.lis)"),
                                                         QStringLiteral("Alle Dateien (*)")}));
    // With the tab bar hidden, a user cannot jump to a page by its tab and so get past the check
    // made on leaving a page.
    EXPECT_TRUE(w->PageControl->tabBar()->isHidden());
}

} // namespace
