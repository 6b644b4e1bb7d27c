// The mask window base on a master module stand-in (memory tables: master records, pick list, a nested
// notes module), the remark routing to the note window, and the dialog and input bases, through their
// real widgets.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/FbError.h"
#include "shell/interfaces/INoteWindow.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/tests/ModuleStandIns.h"
#include "shell/windows/DialogBasis.h"
#include "shell/windows/EingabeBasis.h"
#include "shell/windows/FormMaske.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a memory table with an integer ID and text columns of 40 characters. CreateDataSet leaves
// it open, so records can be appended at once, and the owner frees it.
data::MemTable* MaskTable(QObject* owner, const char* name, std::initializer_list<const char*> textFields)
{
    auto* t = new data::MemTable(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
    for (const char* f : textFields)
        t->FieldDefs().Add(QString::fromLatin1(f), data::FieldType::String, 40);
    t->CreateDataSet();
    return t;
}

// Covers both states in which a record holds changes that are not yet posted.
bool Editing(data::DataSet* ds)
{
    return ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
}

// A master module with three customers, a pick list and a notes module nested in it. PostEdits posts
// the master and fails with a data error while FailPost is set; a new record is appended and posted.
class TMaskModule : public TDMMasterEdit
{
public:
    TMaskModule()
    {
        // The tables are children of the module, so they are freed with it and need no destructor
        // here.
        TAMaster = MaskTable(this, "TAMaster", {"NAME", "ORT"});
        TAMaster->AppendRecord({1, s("Aigner"), s("Graz")});
        TAMaster->AppendRecord({2, s("Berger"), s("Linz")});
        TAMaster->AppendRecord({3, s("Huber"), s("Wien")});
        TAMaster->First();
        TAEingabe = MaskTable(this, "TAEingabe", {"WERT"});
        Notes = new TDMModuleVater(this);
        // Carries the same name as the outer master table. They are told apart by their owner, as
        // one belongs to this module and the other to Notes.
        NotesMaster = MaskTable(Notes, "TAMaster", {"INHALT"});
        NotesMaster->AppendRecord({10, s("Schlüssel beim Nachbarn")});
        // Hands the nested module to the base, which is how the mask comes to show its records as
        // notes.
        NoteModule = Notes;
    }

    data::DataSet* GetMasterDataSet() override { return TAMaster; }
    void PostEdits() override
    {
        // Returns quietly in browse, so a page change without open edits passes even while
        // FailPost is set. A test that wants the failure must call Edit() first.
        if (!Editing(TAMaster)) return;
        // Thrown before Post, so the record stays in its edit state with the typed values.
        if (FailPost) throw ERVDataSetError(s("Name fehlt"));
        TAMaster->Post();
    }
    void NewRecord() override
    {
        TAMaster->Append();
        TAMaster->FieldByName(s("ID"))->SetAsInteger(TAMaster->RecordCount() + 1);
        TAMaster->FieldByName(s("NAME"))->SetAsString(s("Neu"));
        TAMaster->Post();
    }
    void DeleteRecord() override
    {
        if (!TAMaster->IsEmpty()) TAMaster->Delete();
    }

    data::MemTable* TAMaster;
    data::MemTable* TAEingabe;
    TDMModuleVater* Notes;
    data::MemTable* NotesMaster;
    bool FailPost = false;
};

// One request to the note window with the arguments as they arrived, for comparison with what the
// mask was given.
struct NoteCall
{
    QString kind;
    QObject* caller;
    QVariant masterId;
    int typ;
    QVariant detailId;
};

// The note window: records what the remark base asks of it; fails with the given database error.
class TFakeNoteWindow : public TFOBasis, public INoteWindow
{
public:
    // Takes the owner as the window factory passes it on, so the fake can be registered in place
    // of a real note window.
    explicit TFakeNoteWindow(QWidget* owner) : TFOBasis(owner, QStringLiteral("BEMNotiz")) {}
    void ShowNotes(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId) override
    {
        // Throws before the call is recorded, so Calls holds successful requests. Zero means no
        // failure, and AddNote does not look at the code.
        if (FailCode) {
            fb::Error::Details d;
            d.sqlCode = FailCode;
            d.message = s("lock conflict on no wait transaction");
            throw fb::Error(d);
        }
        Calls.push_back({s("show"), Caller, MasterId, Typ, DetailId});
    }
    void AddNote(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId) override
    {
        Calls.push_back({s("add"), Caller, MasterId, Typ, DetailId});
    }
    std::vector<NoteCall> Calls;
    int FailCode = 0;
};

// A customer mask: the name and place as identifier fields, two pages with an edit each.
class TTestMaske : public TFOMaske
{
public:
    // The identifier fields get their columns before the module is attached at the end, so the
    // first record can fill them as soon as it is there.
    explicit TTestMaske(TMaskModule* module) : TFOMaske(nullptr, QStringLiteral("FOTestMaske"))
    {
        setWindowTitle(s("Kunde"));
        LbIdent(1)->setText(s("Name"));
        LbIdent(2)->setText(s("Ort"));
        DBIdent(1)->SetLookupField(s("NAME"));
        DBIdent(2)->SetLookupField(s("ORT"));
        DBIdent(3)->hide();
        LbIdent(3)->hide();
        // page + 2 skips the leading "TS". "TSAllgemein" gives a page titled "Allgemein" with an
        // edit named "EDAllgemein", the name the key test looks up.
        for (const char* page : {"TSAllgemein", "TSAdresse"}) {
            QWidget* sheet = AddPage(QString::fromLatin1(page), QString::fromLatin1(page + 2));
            auto* edit = new TZPEdit(sheet);
            edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(page + 2));
            edit->move(10, 10);
        }
        SetDataModule(module);
    }
    // Lets a test refuse a new record by setting Accept to false. The default takes it.
    bool AcceptNewRecord() override { return Accept; }
    bool Accept = true;
};

// Each test gets a shown, active mask over a fresh module with three customers. Message boxes are
// replaced by a function that notes the text and gives a preset answer.
class MaskWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the mask is made, because the mask gets its note window through this
        // class name.
        RegisterWindowClass(s("TBEMNotiz"),
                            [](QWidget* owner) -> QWidget* { return new TFakeNoteWindow(owner); });
        // Without the replacement a message box would wait for a user. The function reads answer
        // when it is called, so a test can change the reply between two steps.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return answer;
        });
        // The mask takes over the module and frees it, as the closing test shows. For this reason
        // TearDown does not delete it.
        module = new TMaskModule;
        window = TFOVater::CreateForm<TTestMaske>(module.data());
        window->show();
        QApplication::setActiveWindow(window);
        // Key and focus checks need the window to be active, so a test does not start before that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        // Null after the closing test, and deleting null does nothing.
        delete window.data();
        UnregisterWindowClass(s("TBEMNotiz"));
        // The installed function refers to this fixture, so it has to be removed before the
        // fixture goes.
        SetMessageDlgFunction(nullptr);
    }

    QString Name() const { return module->TAMaster->FieldByName(s("NAME"))->AsString(); }
    // The cast crosses from the note window's declared type to the fake and gives null for
    // anything else, which the construction test checks first.
    TFakeNoteWindow* Note() const { return dynamic_cast<TFakeNoteWindow*>(window->NoteWindow()); }

    QPointer<TMaskModule> module;
    QPointer<TTestMaske> window;
    QStringList messages;
    int answer = mrYes;
};

} // namespace

TEST_F(MaskWindowTest, ConstructionBindsModuleNotesAndToolBar)
{
    // The buttons the mask offers and the ones it enables are the same set at the start.
    EXPECT_EQ(window->ToolButtons(), TToolButtons(52284));
    EXPECT_EQ(window->EnabledToolButtons(), TToolButtons(52284));
    EXPECT_EQ(window->SRMaster()->DataSet(), module->TAMaster);
    EXPECT_EQ(window->SREingabe()->DataSet(), module->TAEingabe);
    EXPECT_EQ(window->SRNotiz()->DataSet(), module->NotesMaster);
    ASSERT_NE(Note(), nullptr);
    // The note window works on the nested module, not on the mask's own.
    EXPECT_EQ(Note()->GetDataModule(), module->Notes);
    EXPECT_EQ(window->BemerkungSource(), window->NoteWindow());
    EXPECT_EQ(window->PageControl()->currentIndex(), 0);
    EXPECT_EQ(window->DBIdent(1)->Text(), s("Aigner"));
    // The identifier field may pass the focus to a widget inside it, so either of the two counts.
    EXPECT_TRUE(window->DBIdent(1)->hasFocus() ||
                window->DBIdent(1)->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(MaskWindowTest, StepKeysRefreshTheIdentifierFields)
{
    // Starts on the last record, Huber, so F3 has a record to step back to and F4 can return.
    module->TAMaster->Last();
    QWidget* edit = window->findChild<QWidget*>(s("EDAllgemein"));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(Name(), s("Berger"));
    EXPECT_TRUE(edit->hasFocus()); // F3 leaves the focus where it was
    // The step has to bring the identifier fields along. They are compared after each key, since a
    // moved data set alone would not prove it.
    EXPECT_EQ(window->DBIdent(1)->Text(), s("Berger"));
    EXPECT_EQ(window->DBIdent(2)->Text(), s("Linz"));

    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(Name(), s("Huber"));
    EXPECT_TRUE(window->GPInformation()->hasFocus()); // F4 moves it first
    EXPECT_EQ(window->DBIdent(1)->Text(), s("Huber"));
    EXPECT_EQ(window->DBIdent(2)->Text(), s("Wien"));
}

TEST_F(MaskWindowTest, NewRecordRefusedLeavesNoRecord)
{
    // Leaves the first page, so that the return to it can be seen after the refusal.
    window->ChangePage(1);
    ASSERT_EQ(window->PageControl()->currentIndex(), 1);
    window->Accept = false;
    // The refused record is not left behind, the count stays at three, and the mask still goes
    // back to the first page.
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_EQ(module->TAMaster->RecordCount(), 3);
    EXPECT_EQ(window->PageControl()->currentIndex(), 0);

    window->Accept = true;
    // The same key with consent keeps the record, and the cursor stands on it.
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_EQ(module->TAMaster->RecordCount(), 4);
    EXPECT_EQ(Name(), s("Neu"));
}

TEST_F(MaskWindowTest, EscapeCancelsTheEditsOfNestedModules)
{
    // Both master tables are put into edit with changed values. One Escape has to reach the outer
    // module and the one nested in it, and bring the stored values back.
    module->TAMaster->Edit();
    module->TAMaster->FieldByName(s("NAME"))->SetAsString(s("Geändert"));
    module->NotesMaster->Edit();
    module->NotesMaster->FieldByName(s("INHALT"))->SetAsString(s("Geändert"));
    QTest::keyClick(window->GPInformation(), Qt::Key_Escape);
    EXPECT_EQ(module->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(module->NotesMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(Name(), s("Aigner"));
    EXPECT_EQ(module->NotesMaster->FieldByName(s("INHALT"))->AsString(), s("Schlüssel beim Nachbarn"));
}

TEST_F(MaskWindowTest, FailingPostKeepsThePage)
{
    module->TAMaster->Edit();
    module->TAMaster->FieldByName(s("NAME"))->SetAsString(QString());
    module->FailPost = true;
    // The page change posts first. PostEdits throws, the mask shows the error text as a message
    // and returns false, and both the page and the open edit stay as they were.
    EXPECT_FALSE(window->ChangePage(1));
    EXPECT_EQ(window->PageControl()->currentIndex(), 0);
    EXPECT_EQ(messages, QStringList{s("Name fehlt")});
    EXPECT_EQ(module->TAMaster->State(), data::DataSetState::Edit);

    // The edit from the first attempt is still open. With the failure lifted, the same call posts
    // it and then changes the page.
    module->FailPost = false;
    EXPECT_TRUE(window->ChangePage(1));
    EXPECT_EQ(window->PageControl()->currentIndex(), 1);
    EXPECT_EQ(module->TAMaster->State(), data::DataSetState::Browse);
    // The module is told the page by its object name, not by the title on the tab.
    EXPECT_EQ(module->PageName(), s("TSAdresse"));
}

TEST_F(MaskWindowTest, TabClickAsksBeforeTheChange)
{
    // The open edit is needed, because PostEdits returns before the failure when nothing is being
    // edited.
    module->TAMaster->Edit();
    module->FailPost = true;
    QTabBar* bar = window->PageControl()->tabBar();
    // A real click on the second tab. It has to go through the same check as ChangePage, so the
    // failing post keeps the first page and gives one message.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(window->PageControl()->currentIndex(), 0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MaskWindowTest, DeleteAsksFirst)
{
    // With "no" the question is still asked, and the three records stay. With "yes" the same call
    // leaves two.
    answer = mrNo;
    window->DeleteRecord();
    EXPECT_EQ(messages, QStringList{s("Datensatz löschen ?")});
    EXPECT_EQ(module->TAMaster->RecordCount(), 3);
    answer = mrYes;
    window->DeleteRecord();
    EXPECT_EQ(module->TAMaster->RecordCount(), 2);
}

TEST_F(MaskWindowTest, RemarkButtonsReachTheNoteWindow)
{
    // A bare object is enough as the caller, since the test compares nothing but its address.
    QObject button;
    // The mask passes its arguments on unchanged: an edit arrives as "show", a new remark as
    // "add", in the order of the calls.
    window->BemerkungEdit(&button, 4711, 100008, 3);
    window->BemerkungNew(&button, 4711, 100001, QVariant());
    ASSERT_EQ(Note()->Calls.size(), 2u);
    EXPECT_EQ(Note()->Calls[0].kind, s("show"));
    EXPECT_EQ(Note()->Calls[0].caller, &button);
    EXPECT_EQ(Note()->Calls[0].masterId, QVariant(4711));
    EXPECT_EQ(Note()->Calls[0].typ, 100008);
    EXPECT_EQ(Note()->Calls[0].detailId, QVariant(3));
    EXPECT_EQ(Note()->Calls[1].kind, s("add"));

    // A note locked elsewhere: the lock text, and the note module's edits are cancelled.
    Note()->FailCode = -913;
    // Gives the cancel something to undo. The fake throws a database error with the code set
    // above, and the mask answers with its own lock text instead of the error's message.
    module->NotesMaster->Edit();
    window->BemerkungEdit(&button, 4711, 100008, 3);
    // The comparison takes the whole list, so the two successful calls before must not have shown
    // a message.
    EXPECT_EQ(messages, QStringList{TFOBasisBemerkung::LockedNoteText()});
    EXPECT_EQ(module->NotesMaster->State(), data::DataSetState::Browse);
}

TEST_F(MaskWindowTest, ClosingFreesWindowAndModule)
{
    window->close();
    // Closing schedules the deletion instead of doing it at once. No event loop runs here, so the
    // deferred delete is delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The module goes with its window, although the fixture created it.
    EXPECT_TRUE(module.isNull());
}

TEST_F(MaskWindowTest, Screenshot)
{
    window->resize(640, 360);
    // Lets the new size reach the layout before the window is drawn into the file.
    QApplication::processEvents();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(window->grab().save(folder + QStringLiteral("/mask-window.png")));
}

namespace {

// Adds nothing of its own, so the tests below see the plain behaviour of the dialog base.
class TTestDialog : public TDLGBasis
{
public:
    TTestDialog() : TDLGBasis(nullptr, QStringLiteral("DLGTest")) {}
};

// Counts the closing calls, so a missing call and a repeated one both show.
class TTestEingabe : public TEINBasis
{
public:
    void InputClosed() override { ++closed; }
    int closed = 0;
};

} // namespace

TEST(DialogBasisTest, OkAndAbbruchCloseWithTheirResult)
{
    TTestDialog dialog;
    EXPECT_EQ(dialog.BtnSpeichern()->text(), s("OK"));
    EXPECT_EQ(dialog.BtnEsc()->text(), s("Abbruch"));
    dialog.show();
    dialog.BtnSpeichern()->click();
    EXPECT_EQ(dialog.CloseResult(), mrOk);
    EXPECT_FALSE(dialog.isVisible()); // hidden, the creator frees it

    // Clears the result of the first round, so the second one starts without the earlier mrOk.
    dialog.SetModalResult(0);
    dialog.show();
    dialog.BtnEsc()->click();
    EXPECT_EQ(dialog.CloseResult(), mrCancel);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(EingabeBasisTest, EscapeClosesAndTellsTheWindow)
{
    TTestEingabe input;
    input.show();
    // An ordinary key must neither close the input nor report it as closed. This makes the Escape
    // below the cause of both.
    QTest::keyClick(&input, Qt::Key_A);
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(input.closed, 0);
    QTest::keyClick(&input, Qt::Key_Escape);
    EXPECT_FALSE(input.isVisible());
    EXPECT_EQ(input.closed, 1);
}

namespace {

// A remark window with two data sets of its own; the one with Tag 1 is opened by the window itself.
class TTestBemerkung : public TFOBasisBemerkung
{
public:
    // Both tables come open from MaskTable and are closed again at once. If one is open after the
    // window is made, the base has opened it.
    explicit TTestBemerkung(QWidget* owner = nullptr)
        : TFOBasisBemerkung(owner, QStringLiteral("FOTestBemerkung"))
    {
        eigene = MaskTable(this, "TAEigene", {"TEXT"});
        eigene->Close();
        spaeter = MaskTable(this, "TASpaeter", {"TEXT"});
        spaeter->Close();
        // The tag tells the base to leave this table closed, both on creation and after an undo.
        spaeter->SetTag(1);
    }
    data::MemTable* eigene;
    data::MemTable* spaeter;
};

} // namespace

TEST(RemarkWindowBaseTest, OwnDataSetsCloseHidesAndChildrenShareTheNoteWindow)
{
    TTestBemerkung* window = TFOVater::CreateForm<TTestBemerkung>();
    EXPECT_TRUE(window->eigene->Active());
    EXPECT_FALSE(window->spaeter->Active());

    // An undo reopens the window's own data sets.
    window->spaeter->Open();
    // The undo returns to the state after creation: the table opened by hand is closed again, and
    // the untagged one is open.
    window->CancelChanges();
    EXPECT_TRUE(window->eigene->Active());
    EXPECT_FALSE(window->spaeter->Active());

    // Declared on the stack and used as remark source by both windows. The window is deleted at
    // the end of the body, while the note is still alive.
    TFakeNoteWindow note(nullptr);
    window->SetBemerkungSource(&note);
    // The child is given no source itself. It takes the one of the window it is created under, so
    // the source has to be set before.
    TTestBemerkung* child = TFOVater::CreateForm<TTestBemerkung>(window);
    EXPECT_EQ(child->BemerkungSource(), &note);

    QPointer<TTestBemerkung> guard(window);
    window->show();
    window->close();
    // Delivers any deletion that closing might have scheduled, so a live pointer afterwards proves
    // that the window was just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull()); // hidden, not freed
    EXPECT_FALSE(window->isVisible());
    // Closing does not free this kind of window, so the test does.
    delete window;
}
