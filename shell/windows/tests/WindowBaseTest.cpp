// The window and frame bases against a small data module on a real database: function keys,
// tool-bar sets on the bus, the close protocol, binding by name and the stored placement.
#include "shell/interfaces/tests/CommittedKunde.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/FormBasisMain.h"
#include "shell/windows/FrameBasis.h"
#include "shell/windows/WindowPlacement.h"
#include "shell/windows/testing/LayoutCheck.h"

#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Shared by the tests of a suite: SetUpTestSuite creates it and TearDownTestSuite drops it, and
// WindowCloseTest inherits both, so that suite gets a database of its own. TTestModule
// dereferences it in its constructor, so a module can be made just between these two calls.
std::unique_ptr<fb::testing::TempDatabase> temp;

// A data module with one customer data set "TAMaster" in its own transaction; a post the database
// rejects comes back as the German data-set error, as the module chain reports it.
class TTestModule : public TWindowModule
{
public:
    // The order counts here: the statements and the transaction are in place before Open reads the
    // rows. ORDER BY ID makes First() land on record 1, which typeName and the checks on the
    // committed name rely on.
    explicit TTestModule(QObject* owner = nullptr) : TWindowModule(owner)
    {
        m_tr = new TZPTransaction(temp->db(), this);
        m_master = new TZPDataSet(this);
        m_master->setObjectName(QStringLiteral("TAMaster"));
        m_master->SetDatabase(&temp->db());
        m_master->SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM KUNDE ORDER BY ID"));
        m_master->SetUpdateSQL(QStringLiteral("UPDATE KUNDE SET NAME = :NAME WHERE ID = :OLD_ID"));
        m_master->SetInsertSQL(QStringLiteral("INSERT INTO KUNDE (ID, NAME) VALUES (:ID, :NAME)"));
        m_master->SetDeleteSQL(QStringLiteral("DELETE FROM KUNDE WHERE ID = :OLD_ID"));
        BindStateChange(m_master);
        SetTransaction(m_tr);
        m_tr->StartTransaction();
        m_master->Open();
    }

    TZPDataSet* Master() const { return m_master; }

    void PostEdits() override
    {
        // With nothing being typed there is nothing to post, so a call while browsing returns
        // without touching the database.
        if (m_master->State() != data::DataSetState::Edit && m_master->State() != data::DataSetState::Insert)
            return;
        try {
            m_master->Post();
        } catch (const ERuVexaError&) {
            // Rethrown as it is, ahead of the general handler, so that an error of the program's
            // own kind does not get the "Post-Error" prefix put around it.
            throw;
        } catch (const std::exception& e) {
            // The tests recognise a rejected post by this prefix: the text in the message box has
            // to start with "Post-Error". The database's own message follows it.
            throw ERVDataSetError(QStringLiteral("Post-Error: :\n\r") + QString::fromUtf8(e.what()));
        }
    }
    void Save() override
    {
        // Counted after the base call, so a save that throws leaves the counter as it was.
        TWindowModule::Save();
        ++saves;
    }
    void Undo() override
    {
        TWindowModule::Undo();
        // Closing and reopening runs the select again after the base's undo, so the window shows
        // the rows of the database and not the dropped input.
        m_master->Close();
        m_master->Open();
        ++undos;
    }
    void PrepareClose() override { ++prepareCloses; }
    data::DataSet* GetMasterDataSet() override { return m_master; }

    int saves = 0, undos = 0, prepareCloses = 0;

private:
    TZPTransaction* m_tr;
    TZPDataSet* m_master;
};

// A main data window on the module, with its source "SRMaster"; the module is the window's own.
class TTestWindow : public TFOBasisMain
{
public:
    // The source must exist and carry its name before SetDataModule, because DataModuleChanged
    // looks sources up by name. Setting the module in this constructor body, not in the base's,
    // lets the virtual call reach the override below. Source and module are owned by the window
    // and go with it.
    explicit TTestWindow(const QString& name = QStringLiteral("FOTestKunde")) : TFOBasisMain(nullptr, name)
    {
        srMaster = new TZPDataSource(this);
        srMaster->setObjectName(QStringLiteral("SRMaster"));
        module = new TTestModule(this);
        SetDataModule(module);
    }

    // Sources and data sets meet by the name after the first two characters: "SRMaster" and
    // "TAMaster" both leave "Master", so srMaster gets the module's customer data set.
    void DataModuleChanged() override { BindDataSourcesByName(this, GetDataModule()); }
    // This and InsertLine record the call without going to the base, so the data set stays as it
    // was. A test can therefore tell whether an insert came from the window or from a frame.
    void NewRecord() override { calls.push_back(QStringLiteral("NewRecord")); }
    void InsertLine() override { calls.push_back(QStringLiteral("InsertLine")); }
    void EditLine() override
    {
        calls.push_back(QStringLiteral("EditLine"));
        TFOBasisMain::EditLine();
    }
    void DeleteLine() override
    {
        // The base runs first because the answer to its question is known only afterwards; the
        // entry then ends in "+" for a confirmed delete and "-" for a refused one.
        TFOBasisMain::DeleteLine();
        calls.push_back(DeleteLineConfirmed() ? QStringLiteral("DeleteLine+")
                                              : QStringLiteral("DeleteLine-"));
    }

    TZPDataSource* srMaster;
    TTestModule* module;
    QStringList calls;
};

class WindowBaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = std::make_unique<fb::testing::TempDatabase>();
        // The check constraint gives the tests a value the database rejects: a record named
        // 'FEHLER' can be typed but its post fails, which drives the tests of failed saves.
        temp->db().executeImmediate(
            QStringLiteral("CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL "
                           "CONSTRAINT CHK_NAME CHECK (NAME <> 'FEHLER'))"));
    }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override
    {
        // Placements and column layouts go to a temporary folder that belongs to the fixture
        // object. GoogleTest makes a new fixture per test, so no stored window position carries
        // over from one test to the next.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // The database outlives the single test, and some tests commit a new name or delete lines.
        // The two rows are therefore written afresh: 1 Huber and 2 Maier.
        temp->db().executeImmediate(QStringLiteral("DELETE FROM KUNDE"));
        temp->db().executeImmediate(QStringLiteral("INSERT INTO KUNDE (ID, NAME) VALUES (1, 'Huber')"));
        temp->db().executeImmediate(QStringLiteral("INSERT INTO KUNDE (ID, NAME) VALUES (2, 'Maier')"));
        mm = std::make_unique<TMMRuvexa>();
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        listener->SetOnMessage([this](TZPMessage& m) {
            // Option messages are left out because the tests compare the received list exactly,
            // and setting an option would otherwise add entries that have nothing to do with the
            // keys or tool bars under test.
            if (m.Msg != MSG_OPTION_INIT) received.push_back(m.Msg);
        });
        // Stands in for the modal message box, which would block the test. It notes the text and
        // the window's busy count at that moment, then takes the answers from the front of the
        // queue, one per box.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes.push_back(text);
            busyDuringBox = window ? window->BusyCount() : -1;
            // An empty queue answers OK, so a test need not prepare an answer for a plain error
            // box. With answers = {mrYes}, a question gets Yes and an error box after it gets OK.
            if (answers.empty()) return int(mrOk);
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        // A refused close leaves this global flag false, so it is set again here before the next
        // test reads it.
        CanCloseAll = true;
        // Option 99 decides whether a line delete asks first: "N" deletes at once, "J" shows the
        // question.
        SetOption(99, QStringLiteral("N"));
    }
    // The window goes first, while the message bus and the box function it may still use exist. If
    // the test already freed it, the guarded pointer is null and the delete does nothing. The box
    // function is taken back because its lambda holds this fixture.
    void TearDown() override
    {
        delete window.data();
        SetMessageDlgFunction(nullptr);
        mm.reset();
    }

    // The new window replaces the one remembered in the fixture, and TearDown deletes just the
    // remembered one. A test that opens a second window must therefore have closed or deleted the
    // first.
    TTestWindow* open(const QString& name = QStringLiteral("FOTestKunde"))
    {
        window = TFOVater::CreateForm<TTestWindow>(name);
        return static_cast<TTestWindow*>(window.data());
    }

    // Changes record 1 and leaves it unposted: the data set stays in edit state, as when the user
    // has typed a name but not stored it yet. Posting is left to the operation under test.
    void typeName(TTestWindow* w, const QString& name)
    {
        w->module->Master()->First();
        w->module->Master()->Edit();
        w->module->Master()->FieldByName(QStringLiteral("NAME"))->SetAsString(name);
    }

    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    std::vector<int> received;
    QStringList boxes;
    std::vector<int> answers;
    // Stays -1 until a box appears while the fixture knows a window, so it cannot be mistaken for
    // a real count.
    int busyDuringBox = -1;
    // Becomes null by itself when the window is destroyed, which is how the tests see whether a
    // close freed the window or kept it.
    QPointer<TFOBasis> window;
};

TEST_F(WindowBaseTest, FunctionKeysRunTheirOperations)
{
    TTestWindow* w = open();
    struct Case
    {
        Qt::Key key;
        const char* call;
    } cases[] = {{Qt::Key_F5, "NewRecord"},
                 {Qt::Key_F6, "InsertLine"},
                 {Qt::Key_F7, "EditLine"},
                 {Qt::Key_F8, "DeleteLine+"}};
    for (const Case& c : cases) {
        w->calls.clear();
        QTest::keyClick(w, c.key);
        // The whole list is compared, so a key that ran a second operation besides its own would
        // fail here too.
        EXPECT_EQ(w->calls, QStringList{QString::fromLatin1(c.call)}) << c.call;
    }
    EXPECT_TRUE(boxes.isEmpty()); // DELETE_OK off: no question

    // Opening the window already broadcast its tool-bar sets; they are dropped so that the F12
    // message stands alone. F12 is passed on over the bus, unlike the four keys above.
    received.clear();
    QTest::keyClick(w, Qt::Key_F12);
    EXPECT_EQ(received, std::vector<int>{MSG_KEY_F12});
}

TEST_F(WindowBaseTest, F2StoresAndF4StepsTheMasterRecord)
{
    TTestWindow* w = open();
    typeName(w, QStringLiteral("Gruber"));
    // Typed input counts as pending even though the record has not been posted yet.
    EXPECT_TRUE(w->module->UpdatesPending());
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(w->module->saves, 1);
    // Read back as committed data, so a post without a commit would not be enough to pass.
    EXPECT_EQ(CommittedKundeName(temp->db(), 1), QStringLiteral("Gruber"));

    w->module->Master()->First();
    // F4 goes one record on, from 1 to 2, and F3 goes back to 1, which now shows the name just
    // stored.
    QTest::keyClick(w, Qt::Key_F4);
    EXPECT_EQ(w->module->Master()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Maier"));
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_EQ(w->module->Master()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Gruber"));
}

// The post fails inside the save, and the window turns the exception into one message box. The
// typed value stays in the edit for correction while the committed record keeps "Huber".
TEST_F(WindowBaseTest, F2WithRejectedRecordShowsTheErrorAndKeepsTheValue)
{
    TTestWindow* w = open();
    typeName(w, QStringLiteral("FEHLER"));
    QTest::keyClick(w, Qt::Key_F2);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Post-Error"))) << boxes[0].toStdString();
    EXPECT_FALSE(w->LastSaveSucceeded());
    EXPECT_EQ(w->module->Master()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("FEHLER"));
    EXPECT_EQ(CommittedKundeName(temp->db(), 1), QStringLiteral("Huber"));
}

TEST_F(WindowBaseTest, DeleteLineAsksWhenDeleteOkIsOn)
{
    SetOption(99, QStringLiteral("J"));
    TTestWindow* w = open();
    // The first F8 is refused and the second confirmed, so the same key gives "DeleteLine-" and
    // then "DeleteLine+".
    answers = {mrCancel, mrOk};
    QTest::keyClick(w, Qt::Key_F8);
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(w->calls, (QStringList{QStringLiteral("DeleteLine-"), QStringLiteral("DeleteLine+")}));
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Zeile löschen ?"), QStringLiteral("Zeile löschen ?")}));
    // The window counts as busy while its question is open. The count must be back at 0
    // afterwards, after the refused delete as well as the confirmed one.
    EXPECT_EQ(busyDuringBox, 1);
    EXPECT_EQ(w->BusyCount(), 0);
    EXPECT_TRUE(w->module->UpdatesPending()); // a confirmed line delete marks the module modified
}

TEST_F(WindowBaseTest, ToolBarSetsAreBroadcast)
{
    received.clear();
    TTestWindow* w = open();
    EXPECT_EQ(w->ToolButtons(), 12u);
    EXPECT_EQ(w->EnabledToolButtons(), 12u);
    // Just the first two messages are taken, since opening a window may put others on the bus
    // after them. The visible set must come before the enabled set.
    const std::vector<int> atStart(received.begin(), received.begin() + 2);
    EXPECT_EQ(atStart, (std::vector<int>{MSG_TOOLBAR_VISIBLE, MSG_TOOLBAR_ENABLED}));

    received.clear();
    w->SetToolButtons(ToolButton(tbSave) | ToolButton(tbNew) | ToolButton(tbDeleteLine));
    w->SetEnabledToolButtons(ToolButton(tbNew));
    EXPECT_EQ(received, (std::vector<int>{MSG_TOOLBAR_VISIBLE, MSG_TOOLBAR_ENABLED}));
    // The sets are bit masks with one bit per button: the three buttons give 4 + 16 + 256 = 276,
    // and tbNew alone is 16. The starting value 12 is likewise two buttons, 4 + 8.
    EXPECT_EQ(w->ToolButtons(), 4u | 16u | 256u);
    EXPECT_EQ(w->EnabledToolButtons(), 16u);
}

// One answer to the question about unsaved changes, whether the window then closes, and the name
// record 1 has in the database afterwards.
struct CloseCase
{
    int answer;
    bool closes;
    const char* committed;
};

class WindowCloseTest : public WindowBaseTest, public ::testing::WithParamInterface<CloseCase>
{
};

// Yes stores and closes, No closes and drops the input, Cancel keeps both the window and the
// input. CanCloseAll follows the outcome, so closing several windows in a row can stop at the one
// that refused.
TEST_P(WindowCloseTest, CloseQueryWithUnsavedChanges)
{
    const CloseCase c = GetParam();
    TTestWindow* w = open();
    w->show();
    typeName(w, QStringLiteral("Gruber"));
    answers = {c.answer};
    const bool closed = w->close();
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
    EXPECT_EQ(CanCloseAll, c.closes);
    // The window is freed by a deferred delete that waits for the event loop. No loop runs here,
    // so the event is delivered by hand; without it the pointer would still be set. After a
    // successful close w must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.isNull(), c.closes); // main data windows are freed on close
    EXPECT_EQ(CommittedKundeName(temp->db(), 1), QString::fromUtf8(c.committed));
    if (!c.closes) {
        EXPECT_EQ(w->module->Master()->FieldByName(QStringLiteral("NAME"))->AsString(),
                  QStringLiteral("Gruber"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowCloseTest,
                         ::testing::Values(CloseCase{mrYes, true, "Gruber"}, CloseCase{mrNo, true, "Huber"},
                                           CloseCase{mrCancel, false, "Huber"}),
                         [](const auto& info) {
                             // GoogleTest accepts just letters, digits and underscores here and
                             // needs the names to differ; the first case ends in "/Yes" instead of
                             // "/0".
                             return std::string(info.param.answer == mrYes  ? "Yes"
                                                : info.param.answer == mrNo ? "No"
                                                                            : "Cancel");
                         });

TEST_F(WindowBaseTest, CloseWithoutChangesAsksNothing)
{
    TTestWindow* w = open();
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(CanCloseAll);
}

TEST_F(WindowBaseTest, FailedSaveOnCloseKeepsTheWindowAndTheValues)
{
    TTestWindow* w = open();
    w->show();
    typeName(w, QStringLiteral("FEHLER"));
    answers = {mrYes};
    EXPECT_FALSE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(w->isVisible());
    // The first box is the question, answered Yes; the second is the error of the rejected post.
    // The failed save has to count as a refused close.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Post-Error")));
    EXPECT_FALSE(CanCloseAll);
    EXPECT_EQ(w->module->Master()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("FEHLER"));
    EXPECT_EQ(CommittedKundeName(temp->db(), 1), QStringLiteral("Huber"));
}

TEST_F(WindowBaseTest, FailedPostOnCloseOfADataWindowKeepsItOpen)
{
    // A plain data window has no close query; the post of the close itself must not drop the edit.
    auto* w = TFOVater::CreateForm<TFOBasis>(nullptr, QStringLiteral("FOTestDaten"));
    // This window is not made by open(), so it is entered by hand; TearDown then deletes it, since
    // closing merely hides it.
    window = w;
    auto* module = new TTestModule(w);
    w->SetDataModule(module);
    w->show();
    module->Master()->First();
    module->Master()->Edit();
    module->Master()->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("FEHLER"));
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(boxes.size(), 1);
    // Still in edit state after the failed post, so the user can correct the name in place. The
    // next close posts "Gruber" without trouble and goes through.
    EXPECT_EQ(module->Master()->State(), data::DataSetState::Edit);
    EXPECT_EQ(module->Master()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("FEHLER"));

    module->Master()->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Gruber"));
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible()); // data windows hide
    EXPECT_EQ(w->CloseResult(), int(mrCancel));
}

TEST_F(WindowBaseTest, SourcesBindToDataSetsByName)
{
    TTestWindow* w = open();
    EXPECT_EQ(w->srMaster->DataSet(), w->module->Master());

    auto* frame = new TFRBasis(w, QStringLiteral("FRTest"));
    auto* srMaster = new TZPDataSource(frame);
    srMaster->setObjectName(QStringLiteral("SRMaster"));
    auto* xxMaster = new TZPDataSource(frame);
    xxMaster->setObjectName(
        QStringLiteral("XXMaster")); // the first two characters are dropped whatever they are
    auto* srMissing = new TZPDataSource(frame);
    srMissing->setObjectName(QStringLiteral("SRNichtDa"));

    frame->SetDataModule(w->module);
    EXPECT_EQ(srMaster->DataSet(), w->module->Master());
    EXPECT_EQ(xxMaster->DataSet(), w->module->Master());
    // A name without a matching data set leaves the source empty and raises no error.
    EXPECT_EQ(srMissing->DataSet(), nullptr);

    // This module has no owner, so the test deletes it. The frame must notice that and clear its
    // module pointer, or it would be left pointing at a destroyed object.
    auto* second = new TTestModule;
    frame->SetDataModule(second);
    EXPECT_EQ(srMaster->DataSet(), second->Master());
    delete second;
    EXPECT_EQ(frame->DataModule(), nullptr);

    // Now "SRNichtDa" does find a partner, "TANichtDa", but that object is a plain QObject and no
    // data set. Unlike a missing name, a match of the wrong kind is an error.
    auto* bad = new QObject(w->module);
    bad->setObjectName(QStringLiteral("TANichtDa"));
    EXPECT_THROW(frame->SetDataModule(w->module), ERuVexaError);
    EXPECT_EQ(frame->GetOwnerForm(), w);
}

// A line frame whose detail view only counts its calls.
class TTestGridFrame : public TFRGridBasis
{
public:
    using TFRGridBasis::TFRGridBasis;
    void BindDataSources() override
    {
        // The base binds first, so the link made here has the last word. The cast gives null
        // without a module or with one of another kind, and then the grid's source is left alone.
        TFRGridBasis::BindDataSources();
        if (auto* module = dynamic_cast<TTestModule*>(DataModule())) SRGrid()->SetDataSet(module->Master());
    }
    void EditRecord() override { ++edits; }
    int edits = 0;
};

TEST_F(WindowBaseTest, GridFrameShowsTheLinesAndMovesWithThem)
{
    TTestWindow* w = open();
    auto* frame = new TTestGridFrame(w, QStringLiteral("FRGridTest"));
    frame->SetDataModule(w->module);
    TZPXDBGrid* grid = frame->Grid();
    EXPECT_EQ(grid->DataSource(), frame->SRGrid());
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("Maier"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));

    w->show();
    // The window has to be shown first, since the cell's rectangle comes from the laid-out grid.
    // Cell (1, 1) is the second row and the NAME column, so the click must move the data set to
    // "Maier".
    const QRect second = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w->module->Master()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Maier"));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(frame->edits, 1);
    QTest::keyClick(grid, Qt::Key_F7);
    frame->TBEdit()->click();
    // One edit from the double click, one from F7 and one from the button make 3; the single click
    // before them adds none.
    EXPECT_EQ(frame->edits, 3);
}

TEST_F(WindowBaseTest, GridFrameKeysAndButtonsAgree)
{
    TTestWindow* w = open();
    auto* frame = new TTestGridFrame(w, QStringLiteral("FRGridTest"));
    frame->SetDataModule(w->module);
    TZPDataSet* ds = w->module->Master();
    TZPXDBGrid* grid = frame->Grid();
    QTest::keyClick(grid, Qt::Key_F6);
    // The window's own InsertLine merely records its call, so the insert state shows that the
    // frame handled the key.
    EXPECT_EQ(ds->State(), data::DataSetState::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 3); // the new line shows at once
    ds->Cancel();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    frame->TBInsert()->click();
    EXPECT_EQ(ds->State(), data::DataSetState::Insert);
    ds->Cancel();
    frame->TBDelete()->click();
    EXPECT_EQ(ds->RecordCount(), 1);
    // Data set and grid count down together: 2 rows, 1 after the button, 0 after F8.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    QTest::keyClick(grid, Qt::Key_F8);
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(grid->model()->rowCount(), 0);
    QTest::keyClick(grid, Qt::Key_F8); // nothing left: nothing happens
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(boxes.isEmpty()); // the frame asks nothing
}

TEST_F(WindowBaseTest, GridFrameKeepsTheUsersColumnLayoutUnderKontobeleg)
{
    TTestWindow* w = open();
    auto* frame = new TTestGridFrame(w, QStringLiteral("FRGridTest"));
    EXPECT_EQ(frame->GridStorage()->KeyOf(QStringLiteral("Kontobeleg")),
              QStringLiteral("\\Ruvexa\\Kontobeleg"));
    frame->SetDataModule(w->module);
    TZPXDBGrid* grid = frame->Grid();
    ASSERT_EQ(grid->ColumnCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole), QVariant());
    // The second row carries a background colour and the first has none, so the rows alternate.
    EXPECT_EQ(grid->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), ZPGridColor(16510694));
    w->show();
    // the user drags NAME in front of ID and widens it
    grid->horizontalHeader()->moveSection(1, 0);
    // After the move NAME is column 0, so the 140 pixels belong to NAME. Deleting the frame next
    // must write order and width to the registry.
    grid->setColumnWidth(0, 140);
    delete frame;

    TZPAppStorage stored;
    stored.SetRoot(QStringLiteral("Ruvexa"));
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("Kontobeleg"), QStringLiteral("Count")), 2);
    auto* again = new TTestGridFrame(w, QStringLiteral("FRGridTest"));
    again->SetDataModule(w->module);
    grid = again->Grid();
    ASSERT_EQ(grid->ColumnCount(), 2);
    EXPECT_EQ(grid->ColumnField(0)->FieldName(), QStringLiteral("NAME"));
    EXPECT_EQ(grid->columnWidth(0), 140);

    // closing the lines writes the layout as well
    grid->horizontalHeader()->moveSection(1, 0);
    // The order is ID, NAME again when the rows are closed. The layout is stored then and read
    // back at Open, so NAME keeps its 140 pixels, now at index 1.
    w->module->Master()->Close();
    EXPECT_TRUE(stored.ReadString(QStringLiteral("Kontobeleg"), QStringLiteral("Column0"))
                    .startsWith(QStringLiteral("ID,")));
    w->module->Master()->Open();
    EXPECT_EQ(grid->ColumnField(0)->FieldName(), QStringLiteral("ID"));
    EXPECT_EQ(grid->columnWidth(1), 140) << "the width goes with its column";
}

TEST_F(WindowBaseTest, UnboundGridFrameDeletesNothing)
{
    QStringList messages;
    SetZPControlMessageFunction([&](const QString& text) { messages << text; });
    // Without a module the grid has no data set behind it. Delete by key or button then has to
    // pass silently.
    TTestGridFrame frame;
    QTest::keyClick(frame.Grid(), Qt::Key_F8);
    frame.TBDelete()->click();
    EXPECT_TRUE(messages.isEmpty());
    // Inserting needs a data set: the data layer's error is shown, nothing else happens.
    frame.TBInsert()->click();
    EXPECT_EQ(messages.size(), 1);
    // The function refers to the local message list, so it is taken back before that list goes out
    // of scope.
    SetZPControlMessageFunction({});
}

TEST_F(WindowBaseTest, PlacementIsRestoredOnReopen)
{
    TTestWindow* w = open(QStringLiteral("FOPlatz"));
    w->show();
    w->setGeometry(QRect(120, 80, 420, 310));
    // Read back instead of using the requested rectangle, since the window system may adjust it;
    // the reopened window is compared with what really applied.
    const QRect stored = w->geometry();
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());

    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Ruvexa\\FormStorage\\FOPlatz"));
    EXPECT_EQ(reg.ReadInteger("Width"), stored.width());

    TTestWindow* again = open(QStringLiteral("FOPlatz"));
    again->show();
    EXPECT_EQ(again->geometry(), stored);
}

TEST(WindowPlacement, AServingWindowGoesBesideTheWindowItServesWithItsWholeFrameOnTheScreen)
{
    const QRect area(0, 0, 1366, 768);
    // Right of the anchor comes first: 0 + 800 = 800. If that does not fit, left of it: 500 - 264
    // = 236. With room on neither side the right edges meet: 1320 - 264 = 1056. The top follows
    // the anchor but moves up to fit, 768 - 500 = 268, and stops at the area's top when 768 - 900
    // would be negative.
    const struct
    {
        const char* what;
        QRect anchor;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {"room right of it", {0, 0, 800, 600}, {264, 732}, {800, 0}},
        {"room only left of it", {500, 100, 866, 500}, {264, 400}, {236, 100}},
        {"no room beside it: over its right-hand part", {0, 0, 1320, 629}, {264, 732}, {1056, 0}},
        {"as high as the screen allows below its top", {0, 500, 600, 200}, {264, 500}, {600, 268}},
        {"higher than the screen: the title bar stays on it", {0, 100, 600, 200}, {264, 900}, {600, 0}},
        {"an anchor beyond the screen's edge", {900, 0, 700, 400}, {264, 300}, {636, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = BesideFrame(QRect(QPoint(40, 40), c.frame), c.anchor, area);
        EXPECT_EQ(placed.topLeft(), c.expected);
        EXPECT_EQ(placed.size(), c.frame);
        // A frame higher than the area cannot lie inside it, so that case checks just its position
        // and unchanged size.
        if (c.frame.height() <= area.height()) EXPECT_TRUE(area.contains(placed));
    }
}

TEST_F(WindowBaseTest, AWindowShownWithoutAStoredPlacementOpensBesideTheWindowItServes)
{
    QWidget anchor;
    anchor.setGeometry(60, 50, 400, 300);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    TTestWindow* w = open(QStringLiteral("FONeben"));
    w->resize(200, 150);
    w->SetAnchorWindow(&anchor);
    w->show();
    const QRect area = w->screen()->availableGeometry();
    // Without room on the right the window would go elsewhere, and the two checks below would say
    // nothing about the rule.
    ASSERT_GT(area.width(), anchor.frameGeometry().right() + w->frameGeometry().width())
        << "room right of it";
    // QRect::right() is the last column inside the rectangle, so the first free column beside the
    // anchor is one further.
    EXPECT_EQ(w->frameGeometry().left(), anchor.frameGeometry().right() + 1);
    EXPECT_EQ(w->frameGeometry().top(), anchor.frameGeometry().top());

    // Where the user put it last time wins.
    w->setGeometry(QRect(300, 400, 200, 150));
    const QRect stored = w->geometry();
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    TTestWindow* again = open(QStringLiteral("FONeben"));
    again->SetAnchorWindow(&anchor);
    again->show();
    // The stored place begins at y = 400, below the anchor that starts at 50 and is 300 high. The
    // two do not overlap, so the user's place is kept.
    EXPECT_EQ(again->geometry(), stored);

    // A stored place over the window it serves now gives way to a place beside it.
    again->setGeometry(QRect(100, 100, 200, 150));
    // This place, 100 to 299 across and 100 to 249 down, lies inside the anchor's 60 to 459 and 50
    // to 349. It is stored on close but not used at the next opening.
    EXPECT_TRUE(again->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TTestWindow* third = open(QStringLiteral("FONeben"));
    third->SetAnchorWindow(&anchor);
    third->show();
    EXPECT_EQ(third->frameGeometry().left(), anchor.frameGeometry().right() + 1);
}

TEST(WindowPlacement, AWindowWithoutAPlaceOfItsOwnOpensInTheWindowsAreaWithItsWholeFrame)
{
    // the screen below a main strip 64 pixels high
    const QRect area(0, 64, 1366, 704);
    // A dialog is centred in the area: (1366 - 400) / 2 = 483 and 64 + (704 - 200) / 2 = 316.
    // Other windows go to the area's top left corner. A frame of 760 does not fit into 704, but
    // its top still stays at 64, below the strip.
    const struct
    {
        const char* what;
        QSize frame;
        bool dialog;
        QPoint expected;
    } cases[] = {
        {"a data window at the top left, below the strip", {900, 500}, false, {0, 64}},
        {"a dialog in the middle", {400, 200}, true, {483, 316}},
        {"a dialog as high as the area", {400, 704}, true, {483, 64}},
        {"higher than the area: the title bar stays on it", {400, 760}, false, {0, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting point (700, 10) must not show in the result; the frame contributes its size
        // alone.
        const QRect placed = FreePlace(QRect(QPoint(700, 10), c.frame), area, c.dialog);
        EXPECT_EQ(placed.topLeft(), c.expected);
        EXPECT_EQ(placed.size(), c.frame);
    }
}

TEST_F(WindowBaseTest, AWindowWithoutAStoredPlacementOpensBelowTheMainStripAndServedOnesFitBelowIt)
{
    QWidget strip;
    strip.setGeometry(0, 0, 1366, 60);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    SetMainStrip(&strip);
    const QRect area = WindowArea(strip.screen());
    EXPECT_EQ(area.top(), strip.frameGeometry().bottom() + 1);

    TTestWindow* w = open(QStringLiteral("FOUnterLeiste"));
    w->resize(700, 400);
    w->show();
    EXPECT_EQ(w->frameGeometry().topLeft(), area.topLeft()) << "leaves the menu and the tool bar free";

    // A serving window as high as the whole screen is made as low as the room below its anchor's top.
    auto* daneben = new TFOVater(nullptr, QStringLiteral("FODaneben"));
    // This window has no parent and the fixture does not know it, so closing it has to free it.
    daneben->setAttribute(Qt::WA_DeleteOnClose);
    daneben->resize(260, 728);
    daneben->SetAnchorWindow(w);
    daneben->show();
    EXPECT_TRUE(area.contains(daneben->frameGeometry()))
        << daneben->frameGeometry().y() << ' ' << daneben->frameGeometry().height();
    EXPECT_EQ(daneben->frameGeometry().top(), w->frameGeometry().top());
    EXPECT_FALSE(daneben->frameGeometry().intersects(w->frameGeometry()));
    daneben->close();
    // The strip is a local widget, so it is deregistered before it is destroyed; later tests also
    // get the full screen back as their area.
    SetMainStrip(nullptr);
}

TEST_F(WindowBaseTest, AServingWindowShownBeforeItsWindowShowsWithItBesideIt)
{
    TTestWindow* w = open(QStringLiteral("FOZuerst"));
    w->resize(600, 400);
    auto* daneben = new TFOVater(nullptr, QStringLiteral("FOVorher"));
    daneben->setAttribute(Qt::WA_DeleteOnClose);
    daneben->resize(300, 300);
    // The anchor is set before show(), because show() is where the window finds that the one it
    // serves is still hidden and holds back.
    daneben->SetAnchorWindow(w);
    daneben->show();
    EXPECT_FALSE(daneben->isVisible()) << "waits for the window it serves";
    w->show();
    EXPECT_TRUE(daneben->isVisible());
    EXPECT_EQ(daneben->frameGeometry().left(), w->frameGeometry().right() + 1);
    EXPECT_EQ(daneben->frameGeometry().top(), w->frameGeometry().top());
    daneben->close();
}

TEST_F(WindowBaseTest, AServingWindowWithoutRoomBesideGoesUnderItsWindowWhichGivesUpHeight)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TTestWindow* w = open(QStringLiteral("FOOben"));
    // Two thirds and one half of the width add up to more than the screen, and the minimum widths
    // keep either window from shrinking to fit. Below the upper window at most 60 pixels are free
    // while the lower one needs 100, so the upper one has to give up height.
    w->setMinimumWidth(area.width() * 2 / 3);
    w->resize(area.width() * 2 / 3, area.height() - 60);
    auto* unten = new TFOVater(nullptr, QStringLiteral("FOUnten"));
    unten->setAttribute(Qt::WA_DeleteOnClose);
    unten->setMinimumSize(area.width() / 2, 100);
    unten->resize(area.width() / 2, 200);
    unten->SetAnchorWindow(w);
    unten->show();
    w->show();
    layouttest::Settle();
    ASSERT_TRUE(unten->isVisible());
    EXPECT_FALSE(unten->frameGeometry().intersects(w->frameGeometry()))
        << w->frameGeometry().bottom() << " over " << unten->frameGeometry().top();
    EXPECT_TRUE(area.contains(unten->frameGeometry()));
    EXPECT_EQ(unten->frameGeometry().top(), w->frameGeometry().bottom() + 1) << "right under it";
    unten->close();
}

TEST_F(WindowBaseTest, AWindowTakesItsFirstSizeFromWhatItShowsWhenShown)
{
    // The window's code measured its content, then moved a wide control out of the panel that built
    // it into another panel under it before the window was shown: the window is as wide as the wider
    // of the two panels now, not as the first panel was with the control in it.
    std::unique_ptr<TFOVater> w(TFOVater::CreateForm<TFOVater>(nullptr, QStringLiteral("FOMessen")));
    auto* spalte = new QVBoxLayout(w.get());
    auto* rahmen = new QWidget(w.get());
    auto* rahmenZeile = new QHBoxLayout(rahmen);
    auto* schmal = new QWidget(rahmen);
    schmal->setFixedSize(300, 40);
    auto* breit = new QWidget(rahmen);
    breit->setFixedSize(500, 40);
    rahmenZeile->addWidget(schmal);
    rahmenZeile->addWidget(breit);
    auto* ziel = new QWidget(w.get());
    auto* zielSpalte = new QVBoxLayout(ziel);
    spalte->addWidget(rahmen);
    spalte->addWidget(ziel);
    // Measured while both controls stand side by side: 300 + 500 = 800 plus margins and spacing.
    // Once the wide one has moved to the lower panel, the window needs 500 plus margins.
    const int vorher = w->minimumSizeHint().width();
    zielSpalte->addWidget(breit);
    w->show();
    EXPECT_LT(w->width(), vorher);
    layouttest::Settle();
    EXPECT_EQ(w->width(), w->minimumSizeHint().width()) << "the size it takes once the events have passed";
}

// Content that asks for a size of its own, as a wide form does.
class TInhalt : public QWidget
{
public:
    TInhalt(QWidget* parent, QSize wunsch) : QWidget(parent), m_wunsch(wunsch) {}
    QSize sizeHint() const override { return m_wunsch; }
    // Far below the wished size, so the window could open smaller; the test then shows that it
    // follows the wish and not the minimum.
    QSize minimumSizeHint() const override { return {100, 80}; }

private:
    QSize m_wunsch;
};

TEST_F(WindowBaseTest, AWindowNobodySizedTakesTheSizeItsContentAsksForWithinTheScreen)
{
    // The largest size a window may take by itself: the free screen less a reserve for its frame.
    const QSize raum = QGuiApplication::primaryScreen()->availableGeometry().size() - TFOVater::kFrameReserve;
    const struct
    {
        const char* what;
        QSize wunsch;
        // An empty QSize is invalid, which marks the cases where no code sizes the window.
        QSize sizedByCode;
        QSize expected;
        int zoom;
    } cases[] = {
        {"a form wider than two thirds of the screen", {1200, 500}, {}, {1200, 500}, 0},
        {"a form larger than the screen", {3000, 2000}, {}, raum, 0},
        {"a window its code sized", {1200, 500}, {420, 310}, {420, 310}, 0},
        {"a form zoomed to its own size", {1200, 500}, {}, {1200, 500}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetOption(245, c.zoom);
        TTestWindow* w = open(QStringLiteral("FOGroesse"));
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new TInhalt(w, c.wunsch));
        if (c.sizedByCode.isValid()) w->resize(c.sizedByCode);
        w->show();
        EXPECT_EQ(w->size(), c.expected);
        // Deleted and not closed, because closing would store a placement under the same name, and
        // the next case would open with that size instead of its content's.
        delete window.data();
    }
    // SetUp does not set this option, so the test puts it back itself.
    SetOption(245, 0);
}

TEST_F(WindowBaseTest, CaptionYear)
{
    TTestWindow* w = open();
    // A title that already ends in a year gets it replaced and not a second one added: "Kunden -
    // 2024" with 2025 gives "Kunden - 2025". The hyphen inside "Ruvexa-Texteditor" is not taken
    // for the separator.
    struct Case
    {
        const char* before;
        const char* year;
        const char* after;
    } cases[] = {{"Ruvexa-Texteditor", "2026", "Ruvexa-Texteditor - 2026"},
                 {"Ruvexa-Texteditor - 2026", "2027", "Ruvexa-Texteditor - 2027"},
                 {"Kunden", "2024", "Kunden - 2024"},
                 {"Kunden - 2024", "2025", "Kunden - 2025"}};
    for (const Case& c : cases) {
        w->setWindowTitle(QString::fromUtf8(c.before));
        w->SetCaptionYear(QString::fromUtf8(c.year));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.after)) << c.before;
    }
    // The title still reads "Kunden - 2025" from the last case; changing the option must replace
    // the year without a direct call to the window.
    SetOption(1, 2026); // the working year reaches the window on the bus
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kunden - 2026"));
}

class TReceiver : public QObject, public IActionReceiver
{
public:
    void ReceiveAction(int, const QVariant&, QVariant&) override {}
    // Names itself as the object whose lifetime counts: the window that has this receiver goes
    // when it is destroyed.
    QObject* GetReceiverOwner() override { return this; }
};

TEST_F(WindowBaseTest, WindowGoesWithTheWindowThatOpenedIt)
{
    TTestWindow* w = open();
    w->show();
    auto* receiver = new TReceiver;
    w->SetActionReceiver(receiver);
    EXPECT_EQ(w->GetActionReceiver(), receiver);
    delete receiver;
    // Destroying the receiver merely schedules the window's end, so the deferred delete is
    // delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(WindowBaseTest, ShowAndWaitGivesCancelForAWindowClosedWithoutResult)
{
    auto* w = TFOVater::CreateForm<TFOBasis>(nullptr, QStringLiteral("FOWarten"));
    window = w;
    // Has to be queued before ShowAndWait, which does not return until the window closes. The
    // timer fires once its event loop runs, and no result is set before the close.
    QTimer::singleShot(0, w, [w] { w->close(); });
    EXPECT_EQ(w->ShowAndWait(), int(mrCancel));
}

// A window built in code: its date edits get the date stored with the form in the constructor; once the
// window is built, the edits that start with today show today.
class TDateWindow : public TFOVater
{
public:
    TDateWindow() : TFOVater(nullptr, QStringLiteral("FODatum"))
    {
        heute = new TZPDateEdit(this);
        gespeichert = new TZPDateEdit(this);
        // Both edits get the same old date below; this switch is the one difference, so it alone
        // decides which of them keeps it.
        gespeichert->SetDefaultToday(false);
        heute->SetDate(QDate(2020, 1, 15));
        gespeichert->SetDate(QDate(2020, 1, 15));
    }
    TZPDateEdit* heute;
    TZPDateEdit* gespeichert;
};

TEST(WindowLoadedTest, DateEditsStartWithTodayWhenTheWindowIsBuilt)
{
    // The change to today comes after the constructor has finished and is in place when CreateForm
    // returns. Done earlier, in the base's constructor, it would be overwritten by the dates set
    // in TDateWindow.
    std::unique_ptr<TDateWindow> w(TFOVater::CreateForm<TDateWindow>());
    EXPECT_EQ(w->heute->Date(), QDate::currentDate());
    EXPECT_EQ(w->gespeichert->Date(), QDate(2020, 1, 15));
}

} // namespace
