/*
 * Runs the load thread and the task thread against a Firebird test database and checks whose
 * connection they use, what they leave behind and how they end. The fixture opens the program's
 * global connection and registers factories that give the threads test modules. These do the
 * database work in the worker and note their attachment number and login. A test sets its hooks
 * before it creates a thread, because the factory applies them to each new module, and reads the
 * results after wait, when the worker no longer writes them.
 */
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/TSQLThread.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <stdexcept>

namespace {

// Loads a record by asking its own connection for a text naming the key; the hook runs after each
// record (in the worker thread).
class TestLoadModule : public TBlobLoadModule
{
public:
    std::function<void(int loaded)> afterRecord;
    // Firebird's number for the connection, different for connections open at the same time; 0
    // means no record has been loaded.
    qint64 attachment = 0;

protected:
    void LoadBlob(TBlobRecord& Record) override
    {
        attachment = DB().attachmentId();
        // RDB$DATABASE has exactly one row, so the select returns one text, "Dokument 1" for ID 1.
        // The cast gives the parameter a type, which Firebird could not work out from the
        // parameter alone.
        const QVariantList row = fb::Statement::selectRow(
            DB(), Transaction(),
            QStringLiteral("SELECT 'Dokument ' || CAST(:ID AS VARCHAR(10)) FROM RDB$DATABASE"),
            {{QStringLiteral("ID"), Record.ID}});
        Record.Data = row.value(0).toString().toUtf8();
        Record.Steuer = QByteArrayLiteral("Steuer");
        // The hook comes last, so a test that blocks in it finds this record completely filled.
        // The count passed starts at 1.
        if (afterRecord) afterRecord(++m_loaded);
    }

private:
    int m_loaded = 0;
};

// Runs each statement in its own transaction on its own connection, then meets the other thread
// before committing, so that both hold open transactions at the same time.
class TestTaskModule : public TSQLTaskModule
{
public:
    // Null means the task does not wait. The barrier belongs to the test and has to outlive the
    // thread.
    std::barrier<>* meeting = nullptr;
    bool fail = false;
    qint64 attachment = 0;
    // the login the task ran with, "user/role", and whether the role let it book
    QString login;
    bool booked = false;

    void RunTasks(const QStringList& Tasks) override
    {
        // Thrown ahead of Connect, so a failing task opens no connection and executes no
        // statement.
        if (fail) throw std::runtime_error("Aufgabe fehlgeschlagen");
        if (!Connect()) return;
        attachment = DB().attachmentId();
        login =
            fb::Statement::selectRow(
                DB(), Transaction(),
                QStringLiteral("SELECT TRIM(CURRENT_USER) || '/' || TRIM(CURRENT_ROLE) FROM RDB$DATABASE"))
                .value(0)
                .toString();
        // The condition 1 = 0 matches no row, yet Firebird still checks the right to update the
        // table. An error therefore shows a missing right, and no booking is changed either way.
        // It is caught here so that the tasks below still run.
        try {
            fb::Statement st(DB(), Transaction());
            st.prepare(QStringLiteral("UPDATE BUCHUNG SET BETRAG = 0 WHERE 1 = 0"));
            st.execute();
            booked = true;
        } catch (const fb::Error&) {
            booked = false;
        }
        // The statements share the module's transaction and the one commit at the end, so an
        // exception from any of them skips the commit for all.
        for (const QString& sql : Tasks) {
            fb::Statement st(DB(), Transaction());
            st.prepare(sql);
            st.execute();
        }
        // Waiting before the commit makes the two transactions overlap; after it, one could be
        // finished before the other began. Both threads have to get here, or the one that did
        // stays blocked.
        if (meeting) meeting->arrive_and_wait();
        Transaction().commit();
    }
};

class SQLThreadTest : public ::testing::Test
{
public:
    // One database serves the whole suite, so rows committed by one test are still there in the
    // next. Each test that counts rows therefore inserts with its own TYP, 901 to 904.
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    std::unique_ptr<TDMDBConnect> connection;
    // Plain pointers to modules whose ownership the factory has handed over; the tests read them
    // while the thread object still exists.
    QList<TestLoadModule*> loadModules;
    QList<TestTaskModule*> taskModules;
    std::function<void(TestLoadModule&)> setUpLoad;
    std::function<void(TestTaskModule&)> setUpTask;

    void SetUp() override
    {
        // the program's global connection, which the task modules must never use
        connection = std::make_unique<TDMDBConnect>();
        connection->SetDatabaseName(temp->path());
        connection->DBParams() << QStringLiteral("user_name=") + GetServiceUser()
                               << QStringLiteral("password=") + GetServicePassword();
        ASSERT_TRUE(connection->Connect());
        // Ownership goes to the caller, so the pointer is noted and the hook applied before the
        // return.
        TSQLLoadThread::SetModuleFactory([this] {
            auto module = std::make_unique<TestLoadModule>();
            loadModules << module.get();
            if (setUpLoad) setUpLoad(*module);
            return module;
        });
        TSQLThread::SetModuleFactory([this] {
            auto module = std::make_unique<TestTaskModule>();
            taskModules << module.get();
            if (setUpTask) setUpTask(*module);
            return module;
        });
    }
    void TearDown() override
    {
        // The factories capture this fixture and must be gone before it is destroyed.
        TSQLLoadThread::SetModuleFactory(nullptr);
        TSQLThread::SetModuleFactory(nullptr);
        connection.reset();
    }

    static TObjArrayList<TBlobRecord> records(int count)
    {
        TObjArrayList<TBlobRecord> list;
        // IDs start at 1 and list positions at 0, so the record at index 0 has ID 1 and receives
        // "Dokument 1".
        for (int i = 1; i <= count; ++i)
            list.Add(i, std::make_unique<TBlobRecord>(i, QVariant()));
        return list;
    }
    QVariant value(const QString& select)
    {
        // A new transaction for each query sees what the workers have committed up to now.
        fb::Transaction tr(temp->db());
        return fb::Statement::selectRow(temp->db(), tr, select).value(0);
    }
};

TEST_F(SQLThreadTest, LoadFillsEveryRecordThroughItsOwnConnection)
{
    TObjArrayList<TBlobRecord> list = records(3);
    {
        // False means not suspended: the thread starts without Resume.
        TSQLLoadThread thread(false, list);
        thread.wait();
        ASSERT_EQ(loadModules.size(), 1);
        EXPECT_NE(loadModules[0]->attachment, 0);
        EXPECT_NE(loadModules[0]->attachment, connection->DB().attachmentId());
    }
    // the thread is gone, the records are the creator's and keep their contents
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetObject(i)->Data, QByteArray("Dokument ") + QByteArray::number(i + 1));
        EXPECT_EQ(list.GetObject(i)->Steuer, QByteArrayLiteral("Steuer"));
    }
}

TEST_F(SQLThreadTest, CancellingAfterTheFirstOfTenRecordsLeavesTheOthersEmpty)
{
    TObjArrayList<TBlobRecord> list = records(10);
    // Two meetings fix the order. The worker halts in its hook after record 1, the test wakes at
    // firstLoaded, cancels, and lets the worker go on at cancelled. With the first barrier alone
    // the worker could load record 2 before Cancel took effect, and the result would depend on
    // timing.
    std::barrier<> firstLoaded(2);
    std::barrier<> cancelled(2);
    setUpLoad = [&](TestLoadModule& module) {
        module.afterRecord = [&](int loaded) {
            // Without this return a later record would wait at a barrier where nobody else
            // arrives.
            if (loaded != 1) return;
            firstLoaded.arrive_and_wait();
            cancelled.arrive_and_wait();
        };
    };
    TSQLLoadThread thread(false, list);
    firstLoaded.arrive_and_wait();
    thread.Cancel();
    cancelled.arrive_and_wait();
    thread.wait();

    EXPECT_EQ(list.GetObject(0)->Data, QByteArrayLiteral("Dokument 1"));
    for (int i = 1; i < 10; ++i) {
        EXPECT_TRUE(list.GetObject(i)->Data.isEmpty()) << i;
        EXPECT_TRUE(list.GetObject(i)->Steuer.isEmpty()) << i;
    }
}

TEST_F(SQLThreadTest, TwoThreadsRunAtOnceEachOnItsOwnConnection)
{
    std::barrier<> meeting(2);
    setUpTask = [&](TestTaskModule& module) { module.meeting = &meeting; };
    TSQLThread first(true, {QStringLiteral("INSERT INTO EINGABE (WERT, TYP) VALUES ('Erster', 901)")});
    auto second = TSQLThread::CreateText(
        true, QStringLiteral("INSERT INTO EINGABE (WERT, TYP) VALUES ('Zweiter', 901)"));
    // Both threads must be resumed before either wait. The first one stops at the barrier until
    // the second arrives, so waiting for it earlier would never end. That both waits return proves
    // the threads ran at the same time.
    first.Resume();
    second->Resume();
    first.wait();
    second->wait();

    ASSERT_EQ(taskModules.size(), 2);
    EXPECT_NE(taskModules[0]->attachment, taskModules[1]->attachment);
    for (const TestTaskModule* module : taskModules) {
        EXPECT_NE(module->attachment, 0);
        EXPECT_NE(module->attachment, connection->DB().attachmentId());
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP=901")).toInt(), 2);
}

// A task does what the program's user may, no more: it connects with the user's login and role, not
// with an account every workstation knows.
TEST_F(SQLThreadTest, ATaskRunsWithTheLoginOfTheProgramsUser)
{
    // Firebird lets a user take a role at login only if it was granted, so this comes before the
    // connection.
    temp->db().executeImmediate(QStringLiteral("GRANT ROLLE_GESELLE TO ANNA"));
    connection.reset();
    connection = std::make_unique<TDMDBConnect>();
    connection->SetDatabaseName(temp->path());
    connection->DBParams() << QStringLiteral("user_name=ANNA") << QStringLiteral("password=pw")
                           << QStringLiteral("sql_role_name=ROLLE_GESELLE");
    ASSERT_TRUE(connection->Connect());
    // The task takes its login from the global connection, so the new one must have replaced the
    // old before the thread runs.
    ASSERT_EQ(TDMDBConnect::Global(), connection.get());
    TSQLThread thread(true, {QStringLiteral("INSERT INTO EINGABE (WERT, TYP) VALUES ('Anna', 904)")});
    thread.Resume();
    thread.wait();
    ASSERT_EQ(taskModules.size(), 1);
    EXPECT_EQ(taskModules[0]->login, QStringLiteral("ANNA/ROLLE_GESELLE"));
    // The role may insert into EINGABE but not update BUCHUNG.
    EXPECT_FALSE(taskModules[0]->booked);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP=904")).toInt(), 1);
}

TEST_F(SQLThreadTest, ASuspendedThreadDoesNothingUntilResumed)
{
    TSQLThread thread(true, {QStringLiteral("INSERT INTO EINGABE (WERT, TYP) VALUES ('Später', 902)")});
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP=902")).toInt(), 0);
    thread.Resume();
    thread.wait();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP=902")).toInt(), 1);
}

TEST_F(SQLThreadTest, AFailingTaskEndsTheThreadSilently)
{
    setUpTask = [](TestTaskModule& module) { module.fail = true; };
    bool finished = false;
    TSQLThread thread(true, {QStringLiteral("INSERT INTO EINGABE (WERT, TYP) VALUES ('Nie', 903)")});
    // Connected without a receiver object, the lambda runs directly in the emitting thread and
    // needs no event loop, so the flag is set once wait has returned.
    QObject::connect(&thread, &QThread::finished, [&] { finished = true; });
    thread.Resume();
    thread.wait();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(finished);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP=903")).toInt(), 0);
}

TEST_F(SQLThreadTest, WithoutAConnectionNothingIsLoaded)
{
    connection.reset(); // no global connection: the module cannot connect
    TObjArrayList<TBlobRecord> list = records(2);
    TSQLLoadThread thread(false, list);
    thread.wait();
    EXPECT_TRUE(list.GetObject(0)->Data.isEmpty());
    EXPECT_TRUE(list.GetObject(1)->Data.isEmpty());
}

} // namespace
