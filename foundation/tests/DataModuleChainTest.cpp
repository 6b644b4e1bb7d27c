// The data-module chain against a real database: the save, undo and delete protocol with its messages,
// the translation of constraint violations and database exceptions into the German texts, the global
// error handler with its log, and the transaction component.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/GlobalBusy.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/modules/TDMWZBasis.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

using schema::testing::SchemaTestDatabase;

// Tables of these tests only, with the constraint names and exceptions of the translation tables that
// the schema does not carry (yet); the real schema's own constraints (BANK, ORT, ADRESSE, KONTONAME,
// TARIFPREIS) are used where it has them.
const char* const kTestObjects[] = {
    "CREATE TABLE RVT_POSTEN (ID INTEGER NOT NULL, NAME VARCHAR(20), CONSTRAINT RVT_POSTEN_PK PRIMARY KEY "
    "(ID))",
    "CREATE EXCEPTION RVT_UNBEKANNT 'Unbekannter Fehler'",
    "CREATE DOMAIN RVT_MENGE AS INTEGER CHECK (VALUE > 0)",
    "CREATE TABLE RVT_FEHLER (ID INTEGER NOT NULL, DATUM DATE, KLASSE SMALLINT, KUNDENNR INTEGER, "
    "CODE VARCHAR(10), FRIST INTEGER, KURZ VARCHAR(5), MENGE RVT_MENGE, ART INTEGER, "
    "CONSTRAINT RVCONSTR_L05 PRIMARY KEY (ID), "
    "CONSTRAINT RVCONSTR_12A UNIQUE (KUNDENNR), CONSTRAINT RVCONSTR_799 UNIQUE (CODE), "
    "CONSTRAINT RVCONSTR_138 FOREIGN KEY (KLASSE) REFERENCES PREISKLASSE (ID), "
    "CONSTRAINT RVCONSTR_510 CHECK (FRIST IS NULL OR FRIST > 0))",
    "CREATE TABLE RVT_FEHLER2 (ID INTEGER NOT NULL PRIMARY KEY, DATUM DATE, CONSTRAINT RVCONSTR_077 UNIQUE "
    "(DATUM))",
    "CREATE TRIGGER RVT_FEHLER_BI FOR RVT_FEHLER BEFORE INSERT AS BEGIN "
    "IF (NEW.ART = 1) THEN EXCEPTION FEHLER_UPDATEBUCHUNG; "
    "IF (NEW.ART = 2) THEN EXCEPTION FEHLER_UPDATE; "
    "IF (NEW.ART = 3) THEN EXCEPTION FEHLER_DEFAULT_OBJEKT; "
    "IF (NEW.ART = 4) THEN EXCEPTION RVT_UNBEKANNT; "
    "IF (NEW.ART = 5) THEN NEW.KURZ = 'viel zu lang'; END",
    // A commit the database refuses, for the transaction that asks for it.
    "CREATE TRIGGER RVT_COMMIT ON TRANSACTION COMMIT AS BEGIN "
    "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RVT_COMMIT') = 'NEIN') THEN EXCEPTION RVT_UNBEKANNT; END",
};

// Rows that others refer to come first, for instance PREISKLASSE before RVT_FEHLER and ORT before
// ADRESSE. Their keys are the ones later cases collide with: KUNDENNR 12, CODE 'A', BLZ 20111 and
// the date 01.01.2024.
const char* const kTestRows[] = {
    "INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Standard')",
    "INSERT INTO RVT_FEHLER (ID, DATUM, KLASSE, KUNDENNR, CODE) VALUES (1, '01.01.2024', 1, 12, 'A')",
    "INSERT INTO RVT_FEHLER2 (ID, DATUM) VALUES (1, '01.01.2024')",
    "INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste Bank')",
    "INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (5, 'Wels')",
    "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (5, '4600', 'Wels', 5)",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5, 'Stadtplatz', 5)",
    "INSERT INTO TARIF (TARIFNR) VALUES ('T1')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM) VALUES (1, 'T1', 1, '01.01.2024')",
};

// Records MSG_MODIFIED, MSG_BEFORE_SAVE, MSG_AFTER_SAVE, MSG_BUSY and MSG_COMMITTED as
// "id:value:sender", as the main window would see them.
class BusRecorder
{
public:
    // Registers itself as the program's message handler, so it must exist before the modules whose
    // messages a test wants to see. Messages outside the watched list are dropped, which keeps the
    // expected logs short; a message without a sender is noted with an empty name.
    BusRecorder()
    {
        SetProgramMessageHandler(&handler);
        source.SetOnMessage([this](TZPMessage& m) {
            static const QList<int> watched = {MSG_MODIFIED, MSG_BEFORE_SAVE, MSG_AFTER_SAVE, MSG_BUSY,
                                               MSG_COMMITTED};
            if (watched.contains(m.Msg))
                log << QStringLiteral("%1:%2:%3")
                           .arg(m.Msg)
                           .arg(m.Value.toInt())
                           .arg(m.Sender ? m.Sender->objectName() : QString());
        });
    }
    // The global pointer is withdrawn before the handler member is destroyed.
    ~BusRecorder() { SetProgramMessageHandler(nullptr); }

    TZPMessageHandler handler;
    QObject window;
    // Needs handler and window already constructed, hence its place after them.
    TZPMessageSource source{&window, &handler};
    QStringList log;
};

// A window's module over RVT_POSTEN, in a transaction of its own or in a shared one.
class TDMPosten : public TDMModuleVater
{
public:
    // Without a shared transaction the module creates and owns one; with a shared one Trans stays
    // null, so tests reach the transaction through the module that owns it. TAPosten is assigned
    // neither database nor transaction here; it gets them by way of the module base.
    TDMPosten(QObject* owner, const QString& name, TZPTransaction* shared = nullptr) : TDMModuleVater(owner)
    {
        setObjectName(name);
        if (!shared) {
            Trans = new TZPTransaction(this);
            Trans->setObjectName(QStringLiteral("Trans"));
        }
        TAPosten = new TZPDataSet(this);
        TAPosten->setObjectName(QStringLiteral("TAPosten"));
        TAPosten->SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM RVT_POSTEN ORDER BY ID"));
        TAPosten->SetInsertSQL(QStringLiteral("INSERT INTO RVT_POSTEN (ID, NAME) VALUES (:ID, :NAME)"));
        // OLD_ID is the key as it was read, so the row is found even if ID itself was edited.
        TAPosten->SetUpdateSQL(QStringLiteral("UPDATE RVT_POSTEN SET NAME = :NAME WHERE ID = :OLD_ID"));
        TAPosten->SetDeleteSQL(QStringLiteral("DELETE FROM RVT_POSTEN WHERE ID = :OLD_ID"));
        TAPosten->SetRefreshSQL(QStringLiteral("SELECT ID, NAME FROM RVT_POSTEN WHERE ID = :ID"));
        BindErrorEvents(TAPosten);
        BindStateChange(TAPosten);
        BindGetID(TAPosten);
        // Comes last, when the data set and its event bindings are complete.
        SetTransaction(shared ? shared : Trans);
    }

    // Called for the save broadcast in every open module, including those where nothing is being
    // edited. The state check makes it a no-op there.
    void PostEdits() override
    {
        if (TAPosten->State() == data::DataSetState::Edit || TAPosten->State() == data::DataSetState::Insert)
            TAPosten->Post();
    }
    void DeleteRecord() override { TAPosten->Delete(); }

    data::Field* name() const { return TAPosten->FieldByName(QStringLiteral("NAME")); }
    // Leaves the row in editing with the value typed but not posted, which is the state most tests
    // start from. A failed ASSERT ends just this helper, not the test that called it.
    void edit(int id, const QString& value)
    {
        ASSERT_TRUE(TAPosten->Locate(QStringLiteral("ID"), id));
        TAPosten->Edit();
        name()->SetAsString(value);
    }

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAPosten = nullptr;
};

// One database for the whole binary; the tests clean their tables.
class DataModuleChainTest : public ::testing::Test
{
public:
    static inline std::unique_ptr<SchemaTestDatabase> temp;

    // The objects are created before the rows, since the rows fill tables that the first list
    // defines. The work is done once, because building the schema for each test would repeat it
    // needlessly; what a test changes in these tables it must put back, except in RVT_POSTEN,
    // which SetUp refills.
    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        for (const char* sql : kTestObjects)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        for (const char* sql : kTestRows)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    // Declared before the error handler, which writes its log into this folder when it is
    // destroyed.
    QTemporaryDir logDir;
    std::unique_ptr<BusRecorder> bus;
    std::unique_ptr<fb::Database> reader;
    // The program's global connection, as the connection module holds it.
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;

    // The order matters. The log folder is redirected before the error handler exists, so nothing
    // reaches a real log, and the bus is ready before anything can send. The connection is
    // attached before its transaction is handed to the error handler. At the end RVT_POSTEN is
    // reset to the single row (1, 'alt') that the tests take for granted.
    void SetUp() override
    {
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        bus = std::make_unique<BusRecorder>();
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        // A second attachment plays the other user: it sees what is committed and can hold locks
        // against the module.
        reader = temp->attachAnother();
        temp->db().executeImmediate(QStringLiteral("DELETE FROM RVT_POSTEN"));
        temp->db().executeImmediate(QStringLiteral("INSERT INTO RVT_POSTEN (ID, NAME) VALUES (1, 'alt')"));
    }
    // The error handler goes first, as it writes the log on its way out and still needs the folder
    // function. That function captures the fixture, so it is withdrawn before the fixture dies.
    // The modules are locals of the test bodies and have already gone, before the connection they
    // work on.
    void TearDown() override
    {
        errors.reset();
        connection.reset();
        reader.reset();
        bus.reset();
        SetOptionTextReader(nullptr);
        SetGlobalBusy(false);
        TDMErrorHandling::SetLogFolderFunction(nullptr);
    }

    // The committed value, as another user sees it.
    QVariant committed(const QString& sql)
    {
        // A new transaction for each call, so every commit up to this moment is seen. Since it
        // runs on the second attachment, a module's uncommitted work does not show.
        fb::Transaction tr(*reader, fb::TransactionOptions::readOnlyCommitted());
        return fb::Statement::selectRow(*reader, tr, sql).value(0);
    }
    QVariant committedName(int id)
    {
        return committed(QStringLiteral("SELECT NAME FROM RVT_POSTEN WHERE ID = %1").arg(id));
    }

    // The module has no QObject owner; the returned pointer is its sole owner. A module opened on
    // a shared transaction must be declared after the one owning that transaction, so that it is
    // destroyed first.
    std::unique_ptr<TDMPosten> openModule(const QString& name, TZPTransaction* shared = nullptr)
    {
        std::unique_ptr<TDMPosten> dm(CreateDataModule<TDMPosten>(nullptr, name, shared));
        dm->OpenDataSets();
        return dm;
    }
};

// ---- the module's end

// A module's handlers on its data sets capture the module; its base ends the transaction after the
// module's own part is gone, which closes the data sets: the handlers must not run then.
TEST_F(DataModuleChainTest, NoHandlerOfTheModuleRunsWhileItEnds)
{
    auto a = openModule(QStringLiteral("DMA"));
    // a detail of the module's data set, which its master's going closes
    auto* masterSource = new data::DataSource(a.get());
    masterSource->SetDataSet(a->TAPosten);
    auto* detail = new TZPDataSet(a.get());
    // A data set added from outside the module's constructor is given the connection and
    // transaction of the master by hand.
    detail->SetDatabase(a->TAPosten->Database());
    detail->SetTransaction(a->TAPosten->Transaction());
    detail->SetSelectSQL(QStringLiteral("SELECT NAME FROM RVT_POSTEN WHERE ID = :ID"));
    // The :ID parameter is filled from the master's current row, which ties the detail to the
    // master's opening and closing.
    detail->SetDataSource(masterSource);
    detail->Open();
    int calls = 0;
    const auto count = [&calls](data::DataSet&) { ++calls; };
    // The handlers are installed after both data sets are open, so the opening itself is not
    // counted and any call noted comes from the destruction. The counter is declared outside the
    // module and is still valid after it.
    for (TZPDataSet* ds : {a->TAPosten, detail}) {
        ds->BeforeClose = ds->AfterClose = ds->AfterScroll = count;
        ds->OnCanClose = [&calls](data::DataSet&, bool&) { ++calls; };
    }
    a.reset();
    EXPECT_EQ(calls, 0);
}

// ---- the save, undo and delete protocol

TEST_F(DataModuleChainTest, SaveCommitsAndTellsTheWindowsInOrder)
{
    auto a = openModule(QStringLiteral("DMA"));
    a->edit(1, QStringLiteral("neu"));
    EXPECT_TRUE(a->UpdatesPending());
    a->Save();

    // 8:1 comes from the edit. Then 14:1 asks the modules to post, 8:0 withdraws the modified
    // state and 15:1 reports the finished save.
    EXPECT_EQ(bus->log, (QStringList{"8:1:DMA", "14:1:DMA", "8:0:DMA", "15:1:DMA"}));
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("neu")));
    EXPECT_FALSE(a->UpdatesPending());
    EXPECT_EQ(a->TAPosten->State(), data::DataSetState::Browse);
    EXPECT_TRUE(a->Trans->Active()); // committed retaining: the module goes on working
}

TEST_F(DataModuleChainTest, SaveBroadcastPostsOtherModulesBeforeTheCommitButCommitsOnlyItsOwnTransaction)
{
    // The two modules edit different rows. On the same row the second would run into the first
    // one's lock, as each has its own transaction.
    temp->db().executeImmediate(QStringLiteral("INSERT INTO RVT_POSTEN (ID, NAME) VALUES (2, 'zwei')"));
    QStringList order; // outlives the modules, whose ends it records
    auto a = openModule(QStringLiteral("DMA"));
    auto b = openModule(QStringLiteral("DMB"));
    b->TAPosten->AfterPost = [&](data::DataSet&) { order << QStringLiteral("B gepostet"); };
    // The transaction reports false when its pending updates end, which marks the moment of A's
    // commit. B's entry has to come before it.
    a->Trans->OnUpdatesPending = [&](bool pending) {
        if (!pending) order << QStringLiteral("A committet");
    };

    a->edit(1, QStringLiteral("von A"));
    b->edit(2, QStringLiteral("von B")); // B's window did not post
    a->Save();

    EXPECT_EQ(order, (QStringList{"B gepostet", "A committet"}));
    EXPECT_EQ(b->TAPosten->State(), data::DataSetState::Browse);
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("von A")));
    EXPECT_EQ(committedName(2), QVariant(QStringLiteral("zwei"))); // B's own transaction is still open
    EXPECT_TRUE(b->UpdatesPending());

    b->Save();
    EXPECT_EQ(committedName(2), QVariant(QStringLiteral("von B")));
}

TEST_F(DataModuleChainTest, ModulesSharingATransactionAreSavedTogether)
{
    temp->db().executeImmediate(QStringLiteral("INSERT INTO RVT_POSTEN (ID, NAME) VALUES (2, 'zwei')"));
    auto a = openModule(QStringLiteral("DMA"));
    // B works in A's transaction. A's Save broadcasts the request to post, B posts its open edit
    // into the shared transaction, and A's commit then writes both. A is declared first and so
    // outlives B, which does not own the transaction.
    auto b = openModule(QStringLiteral("DMB"), a->Trans);
    EXPECT_EQ(a->Trans->FindModule<TDMPosten>(), a.get());
    EXPECT_EQ(a->Trans->Modules(), (QList<QObject*>{a.get(), b.get()}));

    b->edit(2, QStringLiteral("von B"));
    a->Save();
    EXPECT_EQ(committedName(2), QVariant(QStringLiteral("von B")));
}

TEST_F(DataModuleChainTest, UndoCancelsRollsBackAndTellsTheWindows)
{
    auto a = openModule(QStringLiteral("DMA"));
    // Two layers of changes: "gepostet" has reached the database uncommitted, "getippt" exists
    // just in the edit buffer. Undo has to cancel the second and roll back the first.
    a->edit(1, QStringLiteral("gepostet"));
    a->TAPosten->Post();
    a->edit(1, QStringLiteral("getippt"));
    bus->log.clear();

    a->Undo();

    // The same sequence as in a save, but with the value 0, which tells the receivers not to post.
    EXPECT_EQ(bus->log, (QStringList{"14:0:DMA", "8:0:DMA", "15:0:DMA"}));
    EXPECT_EQ(a->TAPosten->State(), data::DataSetState::Browse);
    EXPECT_FALSE(a->UpdatesPending());
    EXPECT_TRUE(a->Trans->Active());
    // A save after the undo must find nothing left over to write.
    a->Save();
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("alt")));
}

TEST_F(DataModuleChainTest, DeleteIsCommittedOnlyByTheNextSave)
{
    auto a = openModule(QStringLiteral("DMA"));
    ASSERT_TRUE(a->TAPosten->Locate(QStringLiteral("ID"), 1));
    // The row is deleted inside the transaction at once and the module reports itself modified,
    // but the other attachment still reads 'alt' until Save commits.
    a->Delete();
    EXPECT_EQ(bus->log, (QStringList{"8:1:DMA"}));
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("alt")));
    a->Save();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM RVT_POSTEN WHERE ID = 1")), QVariant(0));
}

TEST_F(DataModuleChainTest, ASaveOverTwoTransactionsIsWrittenWholeOrNotAtAll)
{
    auto a = openModule(QStringLiteral("DMA"));
    // A local declared after the module, so it is destroyed before it. That is why the module's
    // pointer to it is cleared at the end of the test.
    TZPTransaction third(connection->DB(), a.get());
    a->SetThirdTransaction(&third);
    const auto inThird = [&](const QString& sql) {
        fb::Statement q(connection->DB(), third);
        q.prepare(sql);
        q.execute();
        // A SELECT does its work when its row is fetched; without this the context variable below
        // would never be set.
        if (q.isOpen()) q.fetch();
    };

    // The refused round runs first and the accepted one goes on with the same module and
    // transactions, proving that both are usable after the failure.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        a->edit(1, QStringLiteral("erster Teil"));
        a->TAPosten->Post();
        inThird(QStringLiteral("INSERT INTO RVT_POSTEN (ID, NAME) VALUES (7, 'zweiter Teil')"));
        // The commit trigger raises its exception when it finds NEIN. The variable belongs to one
        // transaction, so the first could still be committed and the third not, which is exactly
        // the half-written state to be ruled out.
        if (refused)
            inThird(QStringLiteral(
                "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'RVT_COMMIT', 'NEIN') FROM RDB$DATABASE"));

        if (refused) {
            EXPECT_THROW(a->Commit(), fb::Error);
            EXPECT_EQ(committedName(1), QVariant(QStringLiteral("alt")));
            EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM RVT_POSTEN WHERE ID = 7")), QVariant(0));
            EXPECT_FALSE(a->UpdatesPending());
            EXPECT_TRUE(a->Trans->Active()); // the window can go on and save again
            EXPECT_TRUE(third.Active());
            // Reopened to read the row again, since the rollback has taken back what the data set
            // still shows.
            a->TAPosten->Close();
            a->TAPosten->Open();
        } else {
            a->Commit();
            EXPECT_EQ(committedName(1), QVariant(QStringLiteral("erster Teil")));
            EXPECT_EQ(committedName(7), QVariant(QStringLiteral("zweiter Teil")));
        }
    }
    a->SetThirdTransaction(nullptr);
}

TEST_F(DataModuleChainTest, ModifiedIsSentOnceUntilTheTransactionEnds)
{
    auto a = openModule(QStringLiteral("DMA"));
    a->SetModified(true);
    a->SetModified(true);
    EXPECT_EQ(bus->log, (QStringList{"8:1:DMA"}));
    // Commit alone clears the modified state without sending 8:0; that message belongs to Save and
    // Undo. The next SetModified therefore reports 8:1 again.
    a->Commit();
    a->SetModified(true);
    EXPECT_EQ(bus->log, (QStringList{"8:1:DMA", "8:1:DMA"}));
}

TEST_F(DataModuleChainTest, NewRecordsGetTheirKeyFromGetID)
{
    auto a = openModule(QStringLiteral("DMA"));
    // Drawn first as a reference point: the key given to the appended row must be greater. It need
    // not be the next number.
    const int first = a->NewID();
    a->TAPosten->Append();
    const int id = a->TAPosten->FieldByName(QStringLiteral("ID"))->AsInteger();
    EXPECT_GT(id, first);
    a->name()->SetAsString(QStringLiteral("neu"));
    a->Save();
    EXPECT_EQ(committedName(id), QVariant(QStringLiteral("neu")));
}

TEST_F(DataModuleChainTest, AutoSaveOnlyWithTheOptionAndPendingUpdates)
{
    QString autoSave = QStringLiteral("N");
    SetOptionTextReader([&](int number) { return number == 103 ? autoSave : QString(); });
    auto a = openModule(QStringLiteral("DMA"));
    a->edit(1, QStringLiteral("automatisch"));
    // The option is off, so the edit stays open and uncommitted.
    a->AutoSave();
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("alt")));

    // OptionChanged switches the module directly; the reader would still answer N, because
    // autoSave is not changed.
    a->OptionChanged(103, QStringLiteral("J"));
    a->AutoSave();
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("automatisch")));
    bus->log.clear();
    a->AutoSave(); // nothing pending any more
    EXPECT_TRUE(bus->log.isEmpty());
}

TEST_F(DataModuleChainTest, CommitNoticeGoesToTheOwnerOfTheTransaction)
{
    auto a = openModule(QStringLiteral("DMA"));
    auto b = openModule(QStringLiteral("DMB"), a->Trans);
    // The request is kept with the transaction, not with the module that made it: A sees it as
    // well, and the notice names A, the transaction's owner. The first commit uses it up, so the
    // second sends nothing.
    b->SetNotifyCommit(true);
    EXPECT_TRUE(a->NotifyCommitRequested());
    a->Commit();
    a->Commit();
    EXPECT_EQ(bus->log, (QStringList{"54:1:DMA"}));
}

TEST_F(DataModuleChainTest, LockConflictKeepsTheTypedValuesForARetry)
{
    auto a = openModule(QStringLiteral("DMA"));
    fb::Transaction other(*reader, fb::TransactionOptions::readCommitted(false));
    fb::Statement update(*reader, other);
    update.prepare(QStringLiteral("UPDATE RVT_POSTEN SET NAME = 'anderer' WHERE ID = 1"));
    // The row is now changed but not committed, so it is locked against the module until this
    // transaction ends.
    update.execute();

    a->edit(1, QStringLiteral("meins"));
    // Drops the 8:1 of the edit, so that the check below sees just what Save sends.
    bus->log.clear();
    try {
        a->Save();
        FAIL() << "kein Fehler";
    } catch (const ERVDeadlock& e) {
        EXPECT_EQ(e.message(), kRecordInEditText);
    }
    EXPECT_TRUE(bus->log.isEmpty()); // the save stopped before anything was sent
    EXPECT_EQ(a->TAPosten->State(), data::DataSetState::Edit);
    EXPECT_EQ(a->name()->AsString(), QStringLiteral("meins"));
    EXPECT_EQ(errors->GetSQLCode(), -913);

    // With the lock gone, the same Save succeeds without typing again, because the failed post
    // left the data set in editing with its values.
    other.rollback();
    a->Save();
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("meins")));
}

TEST_F(DataModuleChainTest, TheConnectionsOwnTransactionGivesUpOnAnotherUsersLock)
{
    fb::Transaction other(*reader, fb::TransactionOptions::readCommitted(false));
    fb::Statement held(*reader, other);
    held.prepare(QStringLiteral("UPDATE RVT_POSTEN SET NAME = 'anderer' WHERE ID = 1"));
    held.execute();

    // The statement runs beside this thread; should it still wait after a minute (far beyond the
    // connection's time-out), the other user saves, so that a transaction waiting for ever cannot hang
    // the test but fails it.
    auto result = std::async(std::launch::async, [this]() -> QString {
        // Database errors are turned into a text here, so the waiting thread has a single string
        // to compare. The transaction is started if it is idle.
        try {
            fb::Statement mine(connection->DB(), connection->Transaction());
            if (!connection->Transaction().isActive()) connection->Transaction().start();
            mine.prepare(QStringLiteral("UPDATE RVT_POSTEN SET NAME = 'meins' WHERE ID = 1"));
            mine.execute();
            return QStringLiteral("gespeichert");
        } catch (const fb::Error& e) {
            return e.isLockConflict() ? QStringLiteral("Sperrkonflikt") : e.message();
        }
    });
    if (result.wait_for(std::chrono::minutes(1)) != std::future_status::ready) other.commit();
    // get() also waits for the thread to finish, so connection and statement are no longer in use
    // there when the transactions are ended below.
    EXPECT_EQ(result.get(), QStringLiteral("Sperrkonflikt"));
    if (other.isActive()) other.rollback();
    connection->Transaction().rollback();
}

// A box never shows the engine's English wording: an update conflict with another user's open change
// reads as the record being locked, a duplicate key as the record already there; the program's own
// errors keep their text.
TEST_F(DataModuleChainTest, BoxesShowTheGermanTextOfTheDatabasesRefusal)
{
    fb::Database& db = connection->DB();
    fb::Transaction other(*reader, fb::TransactionOptions::readCommitted(false));
    fb::Statement held(*reader, other);
    held.prepare(QStringLiteral("UPDATE RVT_POSTEN SET NAME = 'anderer' WHERE ID = 1"));
    held.execute();
    const struct
    {
        const char* sql;
        QString text;
    } cases[] = {
        {"UPDATE RVT_POSTEN SET NAME = 'meins' WHERE ID = 1",
         "Der Datensatz ist gerade gesperrt, da er von einem anderen Anwender bearbeitet wird"},
        {"INSERT INTO RVT_POSTEN (ID, NAME) VALUES (1, 'doppelt')", "Der Datensatz ist bereits angelegt"},
    };
    for (const auto& c : cases) {
        // Each case gets its own transaction, so the failure of one leaves nothing behind for the
        // next.
        fb::Transaction mine(db, fb::TransactionOptions::readCommitted(false));
        try {
            fb::Statement s(db, mine);
            s.prepare(QString::fromUtf8(c.sql));
            s.execute();
            ADD_FAILURE() << c.sql;
        } catch (const fb::Error& e) {
            EXPECT_EQ(ErrorTextForClerk(e), c.text) << c.sql << ": " << e.message().toStdString();
            EXPECT_FALSE(ErrorTextForClerk(e).contains(u"concurrent")) << c.sql;
        }
        if (mine.isActive()) mine.rollback();
    }
    other.rollback();
    EXPECT_EQ(ErrorTextForClerk(ERVDataSetError(QStringLiteral("Bitte eine Nummer eingeben"))),
              QStringLiteral("Bitte eine Nummer eingeben"));
    EXPECT_EQ(ErrorTextForClerk(std::runtime_error("Datei fehlt")), QStringLiteral("Datei fehlt"));
}

TEST_F(DataModuleChainTest, ASaveOverAnotherUsersChangeStopsWithTheTypedValuesKept)
{
    // In both rounds the other user's change is already committed when Save runs, so no lock is in
    // the way. The module has to notice that the stored row is no longer the one it read.
    for (const char* theirs :
         {"UPDATE RVT_POSTEN SET NAME = 'anderer' WHERE ID = 1", "DELETE FROM RVT_POSTEN"}) {
        SCOPED_TRACE(theirs);
        temp->db().executeImmediate(QStringLiteral("DELETE FROM RVT_POSTEN"));
        temp->db().executeImmediate(QStringLiteral("INSERT INTO RVT_POSTEN (ID, NAME) VALUES (1, 'alt')"));
        auto a = openModule(QStringLiteral("DMA"));
        // Editing starts before the other change, so the module holds the values of 'alt'.
        a->edit(1, QStringLiteral("meins"));
        const QVariant before = committedName(1);
        temp->db().executeImmediate(QString::fromUtf8(theirs));
        const QVariant stored = committedName(1);
        const bool deleted = stored.isNull();
        bus->log.clear();
        try {
            a->Save();
            FAIL() << "gespeichert";
        } catch (const ERVDeadlock& e) {
            EXPECT_TRUE(
                e.message().startsWith(deleted ? QStringLiteral("Der Datensatz wurde inzwischen von einem "
                                                                "anderen Benutzer gelöscht.\n\r")
                                               : QStringLiteral("Der Datensatz wurde inzwischen von einem "
                                                                "anderen Benutzer geändert.\n\r")))
                << e.message().toStdString();
        }
        EXPECT_TRUE(bus->log.isEmpty()); // the save stopped before anything was sent or committed
        EXPECT_EQ(a->TAPosten->State(), data::DataSetState::Edit);
        EXPECT_EQ(a->name()->AsString(), QStringLiteral("meins"));
        EXPECT_EQ(committedName(1), stored);
        EXPECT_NE(stored, before);
        EXPECT_EQ(errors->TableName(), QStringLiteral("RVT_POSTEN"));
        // A log line holds a time stamp, text, constraint and table, separated by semicolons.
        // Nothing stands between the last two here because no constraint was violated.
        EXPECT_TRUE(errors->ErrorLog->Lines().last().endsWith(
            deleted
                ? QStringLiteral(
                      ";Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht.;;RVT_POSTEN")
                : QStringLiteral(
                      ";Der Datensatz wurde inzwischen von einem anderen Benutzer geändert.;;RVT_POSTEN")))
            << errors->ErrorLog->Lines().last().toStdString();
        // A deleted row cannot be read again and edited, so this round ends here.
        if (deleted) continue;

        // read again, typed again: saved, the save after it too
        a->Undo();
        // Undo has dropped the typed value, and Refresh fetches the other user's row. The next
        // edit starts from what is stored and is no longer refused.
        a->TAPosten->Refresh();
        EXPECT_EQ(a->name()->AsString(), QStringLiteral("anderer"));
        a->edit(1, QStringLiteral("meins"));
        a->Save();
        EXPECT_EQ(committedName(1), QVariant(QStringLiteral("meins")));
        // The module's own previous save must not count as someone else's change.
        a->edit(1, QStringLiteral("nochmal meins"));
        a->Save();
        EXPECT_EQ(committedName(1), QVariant(QStringLiteral("nochmal meins")));
    }
}

TEST_F(DataModuleChainTest, LostConnectionReachesTheCallerAsTheDatabaseError)
{
    auto a = openModule(QStringLiteral("DMA"));
    a->edit(1, QStringLiteral("weg"));
    // Deleting a row of this monitoring table makes Firebird end that attachment. It is done from
    // the second connection, as if the server had gone away.
    reader->executeImmediate(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1")
                                 .arg(connection->DB().attachmentId()));
    try {
        a->Save();
        FAIL() << "kein Fehler";
    } catch (const fb::Error& e) {
        // A lost connection is passed on as the engine's error and not translated into one of the
        // program's data set errors, so callers can ask isConnectionLost().
        EXPECT_TRUE(e.isConnectionLost());
    }
    EXPECT_EQ(errors->GetSQLCode(), -902);
    EXPECT_EQ(errors->GetMessage(), QStringLiteral("Interner Datenbankfehler"));
}

// ---- translation of database errors

// A module with one data set per case, inserting the given columns.
class TDMFehler : public TDMModuleVater
{
public:
    explicit TDMFehler(QObject* owner = nullptr) : TDMModuleVater(owner)
    {
        setObjectName(QStringLiteral("DMFehler"));
        Trans = new TZPTransaction(this);
        SetTransaction(Trans);
    }

    // Builds the statements from the table and column names, so a column that is not listed is
    // left out of the INSERT and stays null. The first column serves as key for deleting: for
    // GEMEINDE with NR and GEMEINDE this gives "DELETE FROM GEMEINDE WHERE NR = :OLD_NR". A caller
    // that wants to delete must therefore list the key first. The data set belongs to the module.
    TZPDataSet* dataSet(const QString& table, const QStringList& columns)
    {
        auto* ds = new TZPDataSet(this);
        ds->setObjectName(QStringLiteral("TA") + table);
        // Taken from the global connection, which the fixture has created before any test body
        // runs.
        ds->SetDatabase(&TDMDBConnect::Global()->DB());
        ds->SetTransaction(Trans);
        ds->SetSelectSQL(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table));
        QStringList params;
        for (const QString& c : columns)
            params << QLatin1Char(':') + c;
        ds->SetInsertSQL(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        ds->SetDeleteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(table, columns.first()));
        BindErrorEvents(ds);
        return ds;
    }

    TZPTransaction* Trans;
};

enum class Raised
{
    DataSetError,
    DeleteError,
};

// One insert that the database refuses. text and code belong to the exception that reaches the
// window, sqlCode and handlerText to the global error handler, whose wording is more general. code
// is the constraint's number, or 0 where an exception or a value check stopped the insert.
struct PostCase
{
    const char* name;
    const char* table;
    QVariantMap values;
    QString text;
    int code;
    int sqlCode;
    QString handlerText;                     // the handler's message begins with it
    const char* constraintMessage = nullptr; // ConstraintErrorMessage of MENGE
    const char* controlCaption = nullptr;    // the caption of the control a window shows BLZ in
};

TEST_F(DataModuleChainTest, ConstraintViolationsAndExceptionsWhilePostingBecomeTheGermanTexts)
{
    // The same day as in the prepared rows, which makes the date cases duplicates.
    const QDate day(2024, 1, 1);
    const QString dateText = QStringLiteral(
        "Zum angegebenen Datum ist bereits ein Datensatz angelegt.\n\rGeben Sie ein anderes Datum oder eine "
        "andere Preisklasse an!");
    const QString duplicate = QStringLiteral("Der Datensatz ist bereits angelegt");
    const QString reference = QStringLiteral("Key-Violation: Ein Referenzdatensatz ist nicht vorhanden");
    const QString exception = QStringLiteral("Fehler durch Ruvexa-Exception\r\n");
    // The ART values choose a branch of the insert trigger: 1 to 4 raise an exception, and 5
    // assigns the 12 characters of 'viel zu lang' to KURZ, which holds 5. MENGE 0 breaks the
    // domain's check, FRIST 0 the table's. The constraint number is normally read from the name,
    // so RVCONSTR_12A gives 12, while ADRSTRASSE has no digits and is mapped to 500.
    const PostCase cases[] = {
        {"Datum und Preisklasse doppelt (32)",
         "TARIFPREIS",
         {{"ID", 10}, {"TARIF", QStringLiteral("T1")}, {"PREISKLASSE", 1}, {"DATUM", day}},
         dateText,
         32,
         -803,
         duplicate},
        {"Datum doppelt (77)", "RVT_FEHLER2", {{"ID", 10}, {"DATUM", day}}, dateText, 77, -803, duplicate},
        {"Nummer mit Buchstaben (12A)",
         "RVT_FEHLER",
         {{"ID", 11}, {"KUNDENNR", 12}},
         "Kundennummer schon angelegt",
         12,
         -803,
         duplicate},
        {"eindeutig ohne eigenen Text (799)",
         "RVT_FEHLER",
         {{"ID", 12}, {"CODE", "A"}},
         "Datensatz schon angelegt",
         799,
         -803,
         duplicate},
        {"Bankleitzahl doppelt (3)",
         "BANK",
         {{"BLZ", 20111}, {"BANKNAME", "Kopie"}},
         "Die Bankleitzahl wurde bereits angelegt",
         3,
         -803,
         duplicate},
        {"Adresse doppelt (ADRSTRASSE)",
         "ADRESSE",
         {{"ID", 6}, {"STRASSE", "Stadtplatz"}, {"ORT", 5}},
         "Die Adresse ist bereits angelegt.",
         500,
         -803,
         duplicate},
        {"Preisklasse fehlt (138)",
         "RVT_FEHLER",
         {{"ID", 13}, {"KLASSE", 99}},
         "Die angegebene Preisklasse ist noch nicht angelegt\n\rUm eine Preisklasse anzulegen öffnen Sie "
         "\"Stammdaten/Allgemeine Daten\"",
         138,
         -530,
         reference},
        {"Gemeinde fehlt (102)",
         "ORT",
         {{"ID", 6}, {"GEMEINDENR", 99999}},
         "Die angegebene Gemeinde ist noch nicht angelegt",
         102,
         -530,
         reference},
        {"Referenz ohne eigenen Text (618)",
         "BANKKONTO",
         {{"ID", 6}, {"BLZ", 99999}},
         "Referenzdatensatz nicht vorhanden",
         618,
         -530,
         reference},
        {"Referenz ohne eigenen Text im Feld eines Fensters (618)",
         "BANKKONTO",
         {{"ID", 6}, {"BLZ", 99999}},
         "Referenzdatensatz nicht vorhanden\n\rBitte prüfen Sie die Eingabe im Feld \"Bankleitzahl\".",
         618,
         -530,
         reference,
         nullptr,
         "Bankleitzahl"},
        {"Referenz ohne eigenen Text im Feld einer Tabelle (618)",
         "BANKKONTO",
         {{"ID", 6}, {"BLZ", 99999}},
         "Referenzdatensatz nicht vorhanden\n\rBitte prüfen Sie die Eingabe im Feld \"BLZ\".",
         618,
         -530,
         reference,
         nullptr,
         "BLZ"},
        {"Prüfregel (510)",
         "RVT_FEHLER",
         {{"ID", 14}, {"FRIST", 0}},
         "Frist für Skontozahlung muß größer 0 sein",
         510,
         -297,
         "Der Datensatz enthält einen unerlaubten Wert"},
        {"Buchung",
         "RVT_FEHLER",
         {{"ID", 15}, {"ART", 1}},
         "Eine Veränderung einer durchgeführten Buchung ist nicht erlaubt",
         0,
         -836,
         exception},
        {"Mangel",
         "RVT_FEHLER",
         {{"ID", 16}, {"ART", 2}},
         "Die Zuordnung eines Mangels darf nicht verändert werden",
         0,
         -836,
         exception},
        {"Vorlagenobjekt",
         "RVT_FEHLER",
         {{"ID", 17}, {"ART", 3}},
         "Vorlagenobjekt darf nicht gelöscht werden.\r\nSie können jedoch das Vorlagenobjekt DEAKTIVIEREN!",
         0,
         -836,
         exception},
        {"unbekannte Exception",
         "RVT_FEHLER",
         {{"ID", 18}, {"ART", 4}},
         "Fehler durch RuVexa-Exception",
         0,
         -836,
         exception},
        {"zu langer Text",
         "RVT_FEHLER",
         {{"ID", 19}, {"ART", 5}},
         "Fehler beim Speichern des verwendeten Charactersets!",
         0,
         -802,
         "Arithmetischer Überlauf oder zu langer String"},
        {"unerlaubter Wert mit eigener Meldung",
         "RVT_FEHLER",
         {{"ID", 20}, {"MENGE", 0}},
         "Die Menge muss größer als 0 sein",
         0,
         -625,
         "Unerlaubter Wert",
         "Die Menge muss größer als 0 sein"},
        {"unerlaubter Wert ohne Meldung",
         "RVT_FEHLER",
         {{"ID", 21}, {"MENGE", 0}},
         "validation error for column \"RVT_FEHLER\".\"MENGE\", value \"0\"",
         0,
         -625,
         "Unerlaubter Wert"},
    };
    TDMFehler dm;
    // The module is built directly on the stack, not through CreateDataModule, so this step is
    // called by hand.
    dm.AfterConstruction();
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // keys() of the map is sorted by name, not by the order written in the case. That is
        // harmless for inserting, where columns and parameters come from the same list.
        TZPDataSet* ds = dm.dataSet(QString::fromUtf8(c.table), c.values.keys());
        ds->Open();
        ds->Append();
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            ds->FieldByName(it.key())->SetValue(it.value());
        if (c.constraintMessage)
            ds->FieldByName(QStringLiteral("MENGE"))
                ->SetConstraintErrorMessage(QString::fromUtf8(c.constraintMessage));
        // Captured by value below, because the field keeps the function longer than this round
        // lasts.
        const QString caption = c.controlCaption ? QString::fromUtf8(c.controlCaption) : QString();
        // FindField gives null for tables without a BLZ column. An empty caption leaves the
        // message without the hint about the field to check.
        if (data::Field* blz = ds->FindField(QStringLiteral("BLZ")))
            blz->SetControlLabel([caption] { return caption; });
        try {
            ds->Post();
            ADD_FAILURE() << "kein Fehler";
        } catch (const ERVDataSetError& e) {
            EXPECT_EQ(e.message(), c.text);
            EXPECT_EQ(e.code(), c.code);
        }
        // A refused post must not leave the insert, so the clerk can correct the values and post
        // again.
        EXPECT_EQ(ds->State(), data::DataSetState::Insert); // the typed values stay
        EXPECT_EQ(errors->GetSQLCode(), c.sqlCode);
        EXPECT_TRUE(errors->GetMessage().startsWith(c.handlerText)) << errors->GetMessage().toStdString();
        // Ends the insert, since the data set stays in the module until the test is over.
        ds->Cancel();
    }
    EXPECT_TRUE(dm.ErrorSeen());
}

TEST_F(DataModuleChainTest, ViolationsWhileDeletingBecomeTheGermanTexts)
{
    TDMFehler dm;
    dm.AfterConstruction();
    // GEMEINDE 5 is still referred to by ORT 5, account 150 is protected by the database itself,
    // and the last row is locked by another transaction.
    const struct
    {
        const char* name;
        const char* table;
        QStringList columns;
        QVariant key;
        bool blocked;
        QString text;
        int sqlCode;
    } cases[] = {
        {"noch verwendet", "GEMEINDE", {"NR", "GEMEINDE"}, 5, false, kDeleteInUseText, -530},
        {"Systemkonto",
         "KONTONAME",
         {"ID", "NUMMER"},
         150,
         false,
         "Dieses Konto wird vom System verwendet und kann nicht verändert werden",
         -836},
        {"in Bearbeitung", "RVT_POSTEN", {"ID", "NAME"}, 1, true, kRecordInEditText, -913},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fb::Transaction other(*reader, fb::TransactionOptions::readCommitted(false));
        // RETURNING gives selectRow a row to read; what matters is the lock the update leaves on
        // row 1 until the rollback at the end of the round.
        if (c.blocked)
            fb::Statement::selectRow(
                *reader, other, QStringLiteral("UPDATE RVT_POSTEN SET NAME = 'x' WHERE ID = 1 RETURNING ID"));
        TZPDataSet* ds = dm.dataSet(QString::fromUtf8(c.table), c.columns);
        ds->Open();
        ASSERT_TRUE(ds->Locate(c.columns.first(), c.key));
        try {
            ds->Delete();
            ADD_FAILURE() << "kein Fehler";
        } catch (const ERuVexaError& e) {
            EXPECT_EQ(e.message(), c.text);
        }
        EXPECT_EQ(errors->GetSQLCode(), c.sqlCode);
        other.rollback();
    }
}

TEST_F(DataModuleChainTest, MissingPermissionLeavesTheDataSetClosedSilently)
{
    // The connection of a user without any grant.
    fb::ConnectionParams params = temp->params();
    params.user = QStringLiteral("NIEMAND");
    params.password.clear();
    // The user belongs to the attachment, so the connection has to be closed and opened again for
    // the new parameters to count.
    connection->DB().detach();
    connection->DB().setParams(params);
    connection->DB().attach();

    auto a = openModule(QStringLiteral("DMA"));
    // openModule did not throw: a missing right to read leaves the data set closed, and the error
    // handler still records the code and text.
    EXPECT_FALSE(a->TAPosten->Active());
    EXPECT_EQ(errors->GetSQLCode(), -551);
    EXPECT_EQ(errors->GetMessage(),
              QStringLiteral("Der User hat keine Berechtigung diese Aktion auszuführen"));

    // Any other error while opening is raised.
    a->TAPosten->SetSelectSQL(QStringLiteral("SELECT ID FROM GIBTSNICHT"));
    EXPECT_THROW(a->TAPosten->Open(), fb::Error);
}

// A role that may read a table but not write it: saving and deleting stop with the German text, the
// row unchanged.
TEST_F(DataModuleChainTest, AWriteWithoutTheRightBecomesTheGermanText)
{
    temp->db().executeImmediate(QStringLiteral("GRANT SELECT ON RVT_POSTEN TO LESER"));
    fb::ConnectionParams params = temp->params();
    params.user = QStringLiteral("LESER");
    params.password.clear();
    connection->DB().detach();
    connection->DB().setParams(params);
    connection->DB().attach();

    auto a = openModule(QStringLiteral("DMA"));
    // Makes sure that reading works, so the refusals below concern writing.
    ASSERT_TRUE(a->TAPosten->Active());
    a->edit(1, QStringLiteral("neu"));
    try {
        a->TAPosten->Post();
        ADD_FAILURE() << "kein Fehler";
    } catch (const ERVDataSetError& e) {
        EXPECT_EQ(e.message(), kNoRightText);
    }
    // The refused post left the row in editing; this takes the data set back before the delete.
    // Posting and deleting raise different types with the same text.
    a->TAPosten->Cancel();
    try {
        a->TAPosten->Delete();
        ADD_FAILURE() << "kein Fehler";
    } catch (const ERVDeleteError& e) {
        EXPECT_EQ(e.message(), kNoRightText);
    }
    EXPECT_EQ(errors->GetSQLCode(), -551);
    EXPECT_EQ(committedName(1), QVariant(QStringLiteral("alt")));
}

// ---- the global error handler

TEST_F(DataModuleChainTest, ConstraintNamesNumbersAndTablesOfTheLastError)
{
    fb::Database& db = connection->DB();
    fb::Transaction tr(db);
    // Runs a statement that must fail and returns its error for analysis. If it succeeds, the test
    // is marked as failed and an empty error keeps the sequence going.
    const auto fail = [&](const QString& sql) -> fb::Error {
        try {
            fb::Statement s(db, tr);
            s.prepare(sql);
            s.execute();
        } catch (const fb::Error& e) {
            return e;
        }
        ADD_FAILURE() << sql.toStdString();
        return fb::Error(QString());
    };

    errors->AnalyseError(fail(QStringLiteral("INSERT INTO RVT_FEHLER (ID, KLASSE) VALUES (30, 99)")));
    EXPECT_EQ(errors->ConstraintName(), QStringLiteral("RVCONSTR_138"));
    EXPECT_EQ(errors->GetConstraintNumber(), 138);
    EXPECT_EQ(errors->TableName(), QStringLiteral("RVT_FEHLER"));
    // For a missing reference, TableName is the table being written and PrimaryTableName the one
    // that lacks the row.
    EXPECT_EQ(errors->PrimaryTableName(), QStringLiteral("PREISKLASSE"));

    // Check constraints are named without quotes in the server's message.
    errors->AnalyseError(fail(QStringLiteral("INSERT INTO RVT_FEHLER (ID, FRIST) VALUES (30, 0)")));
    EXPECT_EQ(errors->ConstraintName(), QStringLiteral("RVCONSTR_510"));
    EXPECT_EQ(errors->GetConstraintNumber(), 510);
    EXPECT_EQ(errors->TableName(), QStringLiteral("RVT_FEHLER"));

    errors->AnalyseError(fail(QStringLiteral("INSERT INTO RVT_FEHLER (ID, KUNDENNR) VALUES (31, 12)")));
    EXPECT_EQ(errors->ConstraintName(), QStringLiteral("RVCONSTR_12A"));
    // The letter after the digits is ignored: 12A counts as 12.
    EXPECT_EQ(errors->GetConstraintNumber(), 12);

    errors->AnalyseError(
        fail(QStringLiteral("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (31, 'Stadtplatz', 5)")));
    EXPECT_EQ(errors->ConstraintName(), QStringLiteral("ADRSTRASSE"));
    // This violation yields a name but no table, and since the name contains no number, 500 is
    // assigned to it.
    EXPECT_EQ(errors->TableName(), QString());
    EXPECT_EQ(errors->GetConstraintNumber(), 500);

    // A key behind the generator: the violation of RVCONSTR_L05 repairs the generators.
    const qint64 behind = connection->DB().genId(QStringLiteral("G$ID"), 0) + 1000;
    // The key lies 1000 above the generator's present value, which genId with step 0 read without
    // advancing it. With the generator at 40, for example, the row gets 1040, and the generator
    // must stand at 1040 or higher after the repair.
    temp->db().executeImmediate(QStringLiteral("INSERT INTO RVT_FEHLER (ID) VALUES (%1)").arg(behind));
    // ID 1 exists from the prepared rows, so this hits the primary key.
    errors->AnalyseError(fail(QStringLiteral("INSERT INTO RVT_FEHLER (ID) VALUES (1)")));
    EXPECT_EQ(errors->ConstraintName(), QStringLiteral("RVCONSTR_L05"));
    // L05 contains digits but does not begin with one, and it gives no constraint number.
    EXPECT_EQ(errors->GetConstraintNumber(), -1);
    EXPECT_GE(connection->DB().genId(QStringLiteral("G$ID"), 0), behind);
    // The tables are shared by the whole suite, so the extra row is removed again.
    temp->db().executeImmediate(QStringLiteral("DELETE FROM RVT_FEHLER WHERE ID = %1").arg(behind));

    errors->AnalyseError(fail(QStringLiteral("SELECT * FROM GIBTSNICHT")));
    // An error without a constraint also clears the names left by the one before.
    EXPECT_EQ(errors->ConstraintName(), QString());
    EXPECT_EQ(errors->GetConstraintNumber(), -1);
}

TEST_F(DataModuleChainTest, SQLCodesWithoutAConstraintGetTheirTexts)
{
    fb::Database& db = connection->DB();
    fb::Transaction tr(db);
    // The first statement fails on its syntax. The second sends 30 characters as a parameter for a
    // column of 20, which the engine reports with another code than an overflow inside a trigger.
    const struct
    {
        const char* sql;
        QVariant param;
        int sqlCode;
        QString message;
    } cases[] = {
        {"SELEC 1 FROM RDB$DATABASE", {}, -104, "Die UDF-Library ist veraltet"},
        {"INSERT INTO RVT_POSTEN (ID, NAME) VALUES (99, ?)", QString(30, QLatin1Char('x')), -303,
         "Zu langer String"},
    };
    for (const auto& c : cases) {
        try {
            fb::Statement s(db, tr);
            s.prepare(QString::fromUtf8(c.sql));
            if (c.param.isValid()) s.setParam(0, c.param);
            s.execute();
            ADD_FAILURE() << c.sql;
        } catch (const fb::Error& e) {
            errors->AnalyseError(e);
        }
        EXPECT_EQ(errors->GetSQLCode(), c.sqlCode) << c.sql;
        EXPECT_EQ(errors->GetMessage(), c.message) << c.sql;
    }
    try {
        fb::Statement s(db, tr);
        // The unknown table is already refused while preparing, so nothing needs to be executed.
        s.prepare(QStringLiteral("SELECT * FROM GIBTSNICHT"));
    } catch (const fb::Error& e) {
        errors->AnalyseError(e);
        EXPECT_EQ(errors->GetMessage(), e.message()); // any other code: the server's own text
    }
}

TEST_F(DataModuleChainTest, TwoErrorsGiveFourLogLinesAfterOneHeader)
{
    auto a = openModule(QStringLiteral("DMA"));
    a->TAPosten->Append();
    // Row 1 comes from SetUp, so the post runs into the primary key. This error reaches the
    // handler through the data set's bound events.
    a->TAPosten->FieldByName(QStringLiteral("ID"))->SetAsInteger(1); // the key is taken
    EXPECT_THROW(a->TAPosten->Post(), ERVDataSetError);
    a->TAPosten->Cancel();
    auto* broken = new TZPQuery(a.get());
    broken->setObjectName(QStringLiteral("SPKaputt"));
    broken->SetDatabase(&connection->DB());
    broken->SetTransaction(a->Trans);
    broken->SetSQL(QStringLiteral("SELEC 1"));
    try {
        broken->ExecQuery();
        ADD_FAILURE() << "kein Fehler";
    } catch (const fb::Error& e) {
        // The query has no bound error events, so the error is handed over by hand. The component
        // goes along, which lets the log name its module and its SQL.
        errors->HandleError(e, broken);
    }
    const QString logFile = QDir(logDir.path()).filePath(QStringLiteral("Ruvexa.log"));
    ASSERT_EQ(TDMErrorHandling::LogFileName(), logFile);
    {
        QFile existing(logFile);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("fruehere Zeile\r\n");
    }
    // The log is written when the handler is destroyed. The earlier line was put into the file
    // before that, so the test can see that the new entries are appended.
    errors.reset();

    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    const QString stamp = QStringLiteral(R"(^\d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?;)");
    // One earlier line, two header lines, two lines for each of the two errors, and the empty
    // piece after the final line break: 1 + 2 + 4 + 1 = 8.
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("fruehere Zeile"));
    EXPECT_EQ(lines[1], QString(69, QLatin1Char('=')));
    EXPECT_EQ(lines[2],
              QStringLiteral("Logeintrag vom ") + QDate::currentDate().toString("dd.MM.yyyy") + ":");
    // For a data set its SELECT is logged, even though it was the insert that failed.
    EXPECT_EQ(lines[3], QStringLiteral("DMA: SELECT ID, NAME FROM RVT_POSTEN ORDER BY ID"));
    EXPECT_TRUE(
        QRegularExpression(stamp + "Der Datensatz ist bereits angelegt;;$").match(lines[4]).hasMatch())
        << lines[4].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("DMA: SELEC 1"));
    EXPECT_TRUE(QRegularExpression(stamp + "Die UDF-Library ist veraltet;;$").match(lines[6]).hasMatch())
        << lines[6].toStdString();
    EXPECT_EQ(lines[7], QString());
}

TEST_F(DataModuleChainTest, ErrorsFoundByTheProgramAreLoggedWithoutConstraint)
{
    // The first argument takes the place of the table, so it ends up in the last column of the log
    // line; the constraint column stays empty.
    errors->SetError(QStringLiteral("Outlook"), QStringLiteral("Keine Verbindung zu MS-Outlook"));
    EXPECT_EQ(errors->GetMessage(), QStringLiteral("Keine Verbindung zu MS-Outlook"));
    EXPECT_EQ(errors->TableName(), QStringLiteral("Outlook"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?;)"
                                                  "Keine Verbindung zu MS-Outlook;;Outlook$"))
                    .match(errors->ErrorLog->Lines().last())
                    .hasMatch());
}

TEST_F(DataModuleChainTest, ARunWithoutErrorsLeavesTheLogUntouched)
{
    const QString logFile = TDMErrorHandling::LogFileName();
    {
        QFile existing(logFile);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("fruehere Zeile\r\n");
    }
    // Read after the file was closed, so its time no longer changes by the test's own writing.
    const QDateTime written = QFileInfo(logFile).lastModified();
    auto a = openModule(QStringLiteral("DMA"));
    a->edit(1, QStringLiteral("gut"));
    a->Save();
    // Destroying the handler is the moment a log would be written; without errors not even the
    // header may appear. It also withdraws the handler as the global one.
    errors.reset();

    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("fruehere Zeile\r\n"));
    EXPECT_EQ(QFileInfo(logFile).lastModified(), written);
    EXPECT_EQ(GlobalErrorHandler(), nullptr);
}

// ---- the transaction component and the wizard base

TEST_F(DataModuleChainTest, UpdatesPendingIsToldOnEveryMarkAndClearedByEveryEnd)
{
    TZPTransaction t(connection->DB());
    QList<bool> told;
    t.OnUpdatesPending = [&](bool pending) { told << pending; };
    t.StartTransaction();
    EXPECT_TRUE(t.MarkUpdatesPending());
    EXPECT_FALSE(t.MarkUpdatesPending());
    t.CommitRetaining();
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_TRUE(t.MarkUpdatesPending());
    t.RollbackRetaining();
    t.MarkUpdatesPending();
    t.Rollback();
    // The notification follows every mark, even the repeated one, while the return value of
    // MarkUpdatesPending is true just for the first. In order: mark, mark, commit, mark, rollback
    // retaining, mark, rollback.
    EXPECT_EQ(told, (QList<bool>{true, true, false, true, false, true, false}));
    // Rollback ends the transaction, unlike the retaining forms, after which work can go on.
    EXPECT_FALSE(t.Active());

    {
        TDMPosten registered(nullptr, QStringLiteral("DMA"), &t);
        // The constructor has already registered the module through SetTransaction; a second
        // registration must not add it twice. FindModule also matches a base class and gives
        // nullptr when no module has the type.
        t.RegisterModule(&registered);
        EXPECT_EQ(t.Modules().size(), 1);
        EXPECT_EQ(t.FindModule<TDMModuleVater>(), &registered);
        EXPECT_EQ(t.FindModule<TDMWZBasis>(), nullptr);
    }
    EXPECT_TRUE(t.Modules().isEmpty()); // a destroyed module leaves the list
}

TEST_F(DataModuleChainTest, WizardModuleOpensItsMasterOnlyWithASelect)
{
    std::unique_ptr<TDMWZBasis> wz(CreateDataModule<TDMWZBasis>());
    // With no SELECT set, this does nothing and raises no error, so a wizard without a master
    // table can use the same call.
    wz->OpenMaster();
    EXPECT_FALSE(wz->TAMaster->Active());
    wz->TAMaster->SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM RVT_POSTEN"));
    wz->OpenMaster();
    EXPECT_TRUE(wz->TAMaster->Active());
    EXPECT_TRUE(wz->ReadTrans->Active());
    EXPECT_EQ(FindModuleComponent(wz.get(), QStringLiteral("ReadTrans")), wz->ReadTrans);
}

} // namespace
