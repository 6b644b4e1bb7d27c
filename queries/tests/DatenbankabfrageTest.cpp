// "Datenbankabfrage" on a real database: statements typed into the memo stay in the window's own
// transaction until saved or reloaded, the history, the value change by ID, the locate messages and
// the close question. A screenshot goes to build/screenshots/datenbankabfrage.png.
#include "queries/DatenDatenbankabfrage.h"
#include "queries/FormDatenbankabfrage.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QLayout>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Surrounds the query window with a small shell: a database with two properties, a registry
// folder, the message bus, the error module and a connection. run() puts a statement into the memo
// and executes it, and its changes stay in the window's transaction. committed() looks at the same
// data through another attachment, so comparing the two views shows whether a change is still
// pending. Message boxes are collected in boxes and answered with answer; locate messages land in
// bus. Every test starts with a fresh database and may change the same rows.
class DatenbankabfrageTest : public ::testing::Test
{
public:
    std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    QTemporaryDir logDir;
    // Keeps the window's stored placement in a folder of this test, apart from the user's own
    // settings and from other tests.
    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    // Deleted by TearDown, so a test whose close already frees the window must set this to
    // nullptr.
    TFODatenbankabfrage* window = nullptr;
    QStringList boxes;
    QList<QPair<int, QVariant>> bus;
    // Read at the moment a box appears, so a test can change it between two steps.
    int answer = mrYes;

    void SetUp() override
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        exec("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (11, 'O1', 'K1', 'Haus')");
        exec("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (12, 'O2', 'K2', 'Stall')");
        // Must come before the window is created, which takes its stored sizes from here.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        ClearOptions();
        mm = std::make_unique<TMMRuvexa>();
        SetProgramMessageHandler(mm->ZP());
        auto* listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        // Other messages on the bus, such as MSG_SHOW_SQL, are passed over, so the tests can count
        // the locate messages exactly.
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LOCATE) bus.push_back({m.Msg, m.Value});
        });
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
        window = TFOVater::CreateForm<TFODatenbankabfrage>();
        window->resize(760, 520);
        window->show();
    }
    void TearDown() override
    {
        // Goes first, while the connection and the message function still exist: a question raised
        // on the way out gets its answer instead of waiting for a user.
        delete window;
        SetMessageDlgFunction(nullptr);
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        // The handler belongs to mm and must be unregistered before mm is freed.
        SetProgramMessageHandler(nullptr);
        mm.reset();
        temp.reset();
    }

    void exec(const char* sql) { temp->db().executeImmediate(QString::fromUtf8(sql)); }
    // What another attachment sees: committed work only.
    QString committed(const char* sql)
    {
        // A new attachment for each call starts with a new transaction, so it sees the latest
        // commits; a query without a row gives an empty string.
        auto reader = temp->attachAnother();
        return fb::testing::firstColumn(*reader, QString::fromUtf8(sql)).value(0).toString();
    }
    void run(const char* sql)
    {
        window->EDMemo()->SetText(QString::fromUtf8(sql));
        window->Execute();
    }
    TZPDataSet* result() const { return window->Module()->TAMaster; }
};

} // namespace

TEST_F(DatenbankabfrageTest, AnUpdateIsSeenByOthersOnlyAfterSaveAndIsGoneAfterReload)
{
    run("UPDATE OBJEKT SET INTERNEBEZEICHNUNG='Neu' WHERE ID=11");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(window->Button(s("TBSave"))->isEnabled());
    EXPECT_TRUE(window->Button(s("TBReload"))->isEnabled());
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=11"), s("Haus"));

    // The window's own SELECT sees its pending change.
    run("select INTERNEBEZEICHNUNG from OBJEKT where ID=11");
    EXPECT_EQ(result()->FieldByName(s("INTERNEBEZEICHNUNG"))->AsString(), s("Neu"));

    // The base's undo asks first.
    answer = mrOk;
    window->Button(s("TBReload"))->click();
    // value(0) yields an empty string when no box came, so a missing question fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(boxes.value(0), s("ACHTUNG: Änderungen werden NICHT gespeichert !"));
    EXPECT_FALSE(window->Button(s("TBSave"))->isEnabled());
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=11"), s("Haus"));
    run("select INTERNEBEZEICHNUNG from OBJEKT where ID=11");
    EXPECT_EQ(result()->FieldByName(s("INTERNEBEZEICHNUNG"))->AsString(), s("Haus"));

    // The same window accepts a further change after the undo, and this time the change has to
    // reach the other attachment.
    run("UPDATE OBJEKT SET INTERNEBEZEICHNUNG='Gespeichert' WHERE ID=11");
    window->Button(s("TBSave"))->click();
    EXPECT_FALSE(window->Button(s("TBSave"))->isEnabled());
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=11"), s("Gespeichert"));
}

// The error arrives as a message box with the unknown table's name. Only the failed statement is
// undone: the update before it stays pending and can still be saved, and the history takes up
// successful statements only.
TEST_F(DatenbankabfrageTest, AFailingStatementKeepsTheEarlierPendingChangeAndTheHistory)
{
    run("UPDATE OBJEKT SET INTERNEBEZEICHNUNG='Vorher' WHERE ID=12");
    run("UPDATE KEINE_TABELLE SET X=1");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(s("KEINE_TABELLE"))) << boxes[0].toStdString();
    EXPECT_EQ(window->History(), QStringList{s("UPDATE OBJEKT SET INTERNEBEZEICHNUNG='Vorher' WHERE ID=12")});
    EXPECT_TRUE(window->Module()->UpdatesPending());
    window->SaveChanges();
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=12"), s("Vorher"));
}

TEST_F(DatenbankabfrageTest, HistoryKeepsOneEntryPerStatementAndStopsAtItsEnds)
{
    run("SELECT * FROM OBJEKT");
    run("SELECT NUMMER FROM OBJEKT");
    run("SELECT * FROM OBJEKT");
    EXPECT_EQ(window->History().size(), 2);
    // Running a known statement again adds nothing but moves the position to its existing entry,
    // here the first.
    EXPECT_EQ(window->HistoryPos(), 0);

    // Page Up at the first entry leaves the memo as it is.
    window->EDMemo()->setFocus();
    window->EDMemo()->SetText(s("getippt"));
    QTest::keyClick(window->EDMemo(), Qt::Key_PageUp);
    EXPECT_EQ(window->EDMemo()->Text(), s("getippt"));
    EXPECT_EQ(window->HistoryPos(), 0);

    QTest::keyClick(window->EDMemo(), Qt::Key_PageDown);
    EXPECT_EQ(window->EDMemo()->Text(), s("SELECT NUMMER FROM OBJEKT"));
    // The second Page Down meets the last entry, so the position stays at 1 and one Page Up is
    // enough to return to the first.
    QTest::keyClick(window->EDMemo(), Qt::Key_PageDown);
    EXPECT_EQ(window->HistoryPos(), 1);
    QTest::keyClick(window->EDMemo(), Qt::Key_PageUp);
    EXPECT_EQ(window->EDMemo()->Text(), s("SELECT * FROM OBJEKT"));

    // F9 in the memo runs it; an empty memo runs nothing.
    window->EDMemo()->SetText(s("SELECT ID FROM OBJEKT ORDER BY ID"));
    // ORDER BY makes 11 the first ID; without it the server could return either row first.
    QTest::keyClick(window->EDMemo(), Qt::Key_F9);
    EXPECT_EQ(window->History().size(), 3);
    EXPECT_EQ(result()->FieldByName(s("ID"))->AsInteger(), 11);
    // Blanks alone count as empty, so the history stays at three entries.
    window->EDMemo()->SetText(s("   "));
    window->Execute();
    EXPECT_EQ(window->History().size(), 3);
}

TEST_F(DatenbankabfrageTest, AValueChangeUpdatesTheTableByIdAndRereadsTheRow)
{
    // ID has to be among the columns, as the update finds its row by it; the condition selects row
    // 12 alone.
    run("SELECT ID, NUMMER, INTERNEBEZEICHNUNG FROM OBJEKT WHERE KUNDE='K2'");
    ASSERT_TRUE(result()->Active());
    const int column = int(result()->FieldNames().indexOf(s("INTERNEBEZEICHNUNG")));
    // Choosing the column loads the current row's value into the edit field, from where the button
    // writes it back.
    window->ChooseColumn(column);
    ASSERT_TRUE(window->ChosenField());
    EXPECT_EQ(window->EDBlob()->toPlainText(), s("Stall"));
    window->EDBlob()->setPlainText(s("Scheune"));
    window->Button(s("BtnEdit"))->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(result()->FieldByName(s("INTERNEBEZEICHNUNG"))->AsString(), s("Scheune"));
    // The condition on KUNDE gives way to one on ID, so the changed row is read again by its key
    // whatever the first condition was.
    EXPECT_EQ(result()->RefreshSQL(), s("SELECT ID, NUMMER, INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=:ID"));
    EXPECT_TRUE(window->Button(s("TBSave"))->isEnabled());
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=12"), s("Stall"));
    window->SaveChanges();
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=12"), s("Scheune"));
    // Row 11 proves that the update was limited to the one ID.
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=11"), s("Haus"));
}

// With no ID in the result the row cannot be addressed, so the button ends in a message, sends no
// change and leaves the shown value at "Haus".
TEST_F(DatenbankabfrageTest, AValueChangeWithoutAnIdColumnIsShownAndChangesNothing)
{
    run("SELECT NUMMER, INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=11");
    window->ChooseColumn(1);
    window->EDBlob()->setPlainText(s("Anders"));
    window->BtnEditClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(window->Module()->UpdatesPending());
    EXPECT_EQ(result()->FieldByName(s("INTERNEBEZEICHNUNG"))->AsString(), s("Haus"));
}

// The table is taken from behind FROM and the refresh statement is the text up to it plus a
// condition on ID. In "select * from Kunde k where k.NUMMER='1'" the alias and the old condition
// both fall away. A text that begins with FROM or has none yields no target.
TEST_F(DatenbankabfrageTest, TableAndRefreshStatementFollowTheTextAfterFrom)
{
    struct Case
    {
        const char* select;
        bool found;
        const char* table;
        const char* refresh;
    } cases[] = {
        {"SELECT * FROM OBJEKT WHERE KUNDE='K1'", true, "OBJEKT", "SELECT * FROM OBJEKT WHERE ID=:ID"},
        {"select * from Kunde k where k.NUMMER='1'", true, "Kunde", "select * from Kunde WHERE ID=:ID"},
        {"SELECT * FROM OBJEKT", true, "OBJEKT", "SELECT * FROM OBJEKT WHERE ID=:ID"},
        // Without WHERE everything of the 25 characters is the table: the server refuses the UPDATE.
        {"SELECT * FROM OBJEKT ORDER BY NUMMER", true, "OBJEKT ORDER BY NUMMER",
         "SELECT * FROM OBJEKT ORDER BY NUMMER WHERE ID=:ID"},
        {"FROM OBJEKT", false, "", ""},
        {"SELECT 1", false, "", ""},
    };
    for (const Case& c : cases) {
        QString table, refresh;
        EXPECT_EQ(TDMDatenbankabfrage::UpdateTarget(QString::fromUtf8(c.select), table, refresh), c.found)
            << c.select;
        // Without a target the two output texts are not compared.
        if (!c.found) continue;
        EXPECT_EQ(table, QString::fromUtf8(c.table)) << c.select;
        EXPECT_EQ(refresh, QString::fromUtf8(c.refresh)) << c.select;
    }
}

// The first message names the property if the result has a column OBJEKT, which the alias supplies
// here, and otherwise the customer under KUNDE. The second carries the customer number as KUNDENR
// in both cases.
TEST_F(DatenbankabfrageTest, LocateSendsThePropertyThenTheCustomerNumber)
{
    run("SELECT NUMMER AS OBJEKT, KUNDE FROM OBJEKT WHERE ID=11");
    window->BtnSuchenClick();
    ASSERT_EQ(bus.size(), 2);
    EXPECT_EQ(bus[0].second.toList(), (QVariantList{s("OBJEKT"), s("O1")}));
    EXPECT_EQ(bus[1].second.toList(), (QVariantList{s("KUNDENR"), s("K1")}));
    bus.clear();
    run("SELECT KUNDE FROM OBJEKT WHERE ID=12");
    window->BtnSuchenClick();
    ASSERT_EQ(bus.size(), 2);
    EXPECT_EQ(bus[0].second.toList(), (QVariantList{s("KUNDE"), s("K2")}));
    EXPECT_EQ(bus[1].second.toList(), (QVariantList{s("KUNDENR"), s("K2")}));
}

TEST_F(DatenbankabfrageTest, AHandedSelectReplacesTheMemoText)
{
    window->EDMemo()->SetText(s("alt"));
    // Sent through the shell's bus, not to the window directly, so this also checks that the
    // window listens there.
    mm->Send(MSG_SHOW_SQL, s("SELECT * FROM KUNDE"));
    EXPECT_EQ(window->EDMemo()->Text(), s("SELECT * FROM KUNDE"));
}

TEST_F(DatenbankabfrageTest, ClosingAsksAndNoRollsBackSoIsqlSeesTheRowUnchanged)
{
    run("UPDATE OBJEKT SET INTERNEBEZEICHNUNG='Verworfen' WHERE ID=11");
    answer = mrCancel;
    // Cancel refuses the close and keeps the change pending; the later No closes the window and
    // discards it.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], s("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"));
    const QDir shots(ruvexa::BuiltFile("screenshots"));
    shots.mkpath(s("."));
    run("SELECT ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG FROM OBJEKT ORDER BY ID");
    window->grab().save(shots.filePath(s("datenbankabfrage.png")));

    answer = mrNo;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(boxes.size(), 2);
    window = nullptr; // freed by its close
    // No event loop runs here, so the deferred deletion has to be carried out by hand before the
    // database is released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString isql = QStandardPaths::findExecutable(s("isql-fb"));
    if (isql.isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
    // The embedded engine of another process needs the file to itself.
    errors.reset();
    connection.reset();
    temp->db().detach();
    QProcess p;
    p.start(isql, {s("-q"), s("-ch"), s("UTF8"), s("-user"), s("SYSDBA"), temp->path()});
    ASSERT_TRUE(p.waitForStarted());
    p.write("SELECT '<' || INTERNEBEZEICHNUNG || '>' FROM OBJEKT WHERE ID=11;\n");
    // Closing the input ends isql's session; otherwise it would wait for more statements until the
    // time-out.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The angle brackets mark both ends of the value, so a longer text that merely begins with
    // "Haus" would not match.
    EXPECT_TRUE(out.contains(s("<Haus>"))) << out.toStdString() << p.readAllStandardError().toStdString();
}

TEST_F(DatenbankabfrageTest, DateTimesShowTheirSeconds)
{
    // RDB$DATABASE holds exactly one row, which makes it a handy source for constants. The plain
    // DATE column also shows a time, 00:00:00.
    run("select CAST('2024-03-05 07:08:09' AS TIMESTAMP) ZEIT, CAST('2024-03-05' AS DATE) TAG from RDB$DATABASE");
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(result()->FieldByName(s("ZEIT"))->DisplayText(), s("05.03.2024 07:08:09"));
    EXPECT_EQ(result()->FieldByName(s("TAG"))->DisplayText(), s("05.03.2024 00:00:00"));
}

TEST_F(DatenbankabfrageTest, MemoHeightAndPanelWidthAreKeptForTheUser)
{
    window->findChild<QSplitter*>(s("Splitter"))->setSizes({120, 330});
    qobject_cast<QSplitter*>(window->DBGrid()->parentWidget())->setSizes({470, 240});
    // Read back instead of expecting 120, because a splitter fits the requested sizes to the room
    // it has.
    const int memo = window->MemoHeight();
    const int panel = window->PanelWidth();
    window->hide(); // stores the placement
    TZPAppStorage storage;
    EXPECT_EQ(storage.ReadInteger(s("FODatenbankabfrage\\"), s("FODatenbankabfrage.MemoHeight")), memo);

    std::unique_ptr<TFODatenbankabfrage> second(TFOVater::CreateForm<TFODatenbankabfrage>());
    second->show();
    EXPECT_EQ(second->MemoHeight(), memo);
    EXPECT_EQ(second->PanelWidth(), panel);
    // A larger window gives its room to the grid.
    second->resize(second->width() + 100, second->height() + 100);
    QCoreApplication::sendPostedEvents();
    // The posted events and the layout must be worked off first, or the sizes would still be those
    // from before the enlargement.
    second->layout()->activate();
    EXPECT_EQ(second->MemoHeight(), memo);
    EXPECT_EQ(second->PanelWidth(), panel);
}

TEST_F(DatenbankabfrageTest, AModuleFreedWithItsTransactionOpenCommitsIt)
{
    // The transaction's time-out action is commit; no time-out is set, so it ends only with the module.
    auto* module = CreateDataModule<TDMDatenbankabfrage>();
    // Runs without a window, so no close question can decide about the change; the first check
    // still finds the old value, the one after the delete finds the new.
    module->ExecSQL(s("UPDATE OBJEKT SET INTERNEBEZEICHNUNG='Ende' WHERE ID=12"));
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=12"), s("Stall"));
    delete module;
    EXPECT_EQ(committed("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE ID=12"), s("Ende"));
}
