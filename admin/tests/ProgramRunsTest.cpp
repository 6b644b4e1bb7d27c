/*
 * Checks how a program run is kept as a row of ANWENDER_AKTIV: registered under a free key, and
 * closed when its module is destroyed or its process is found to have ended. The fixture writes
 * and reads that table through the connection of its own schema database. Two tests hand this
 * connection to the module together with a station name; the third builds a global connection to
 * the same database, because there registering also reconnects. TDMRunMemo then plays the
 * program's other modules, and RunErrors collects the errors reported meanwhile.
 */
#include "admin/DatenCheckUpdatesBasis.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The id of a process that has ended (and been reaped).
qint64 endedProcessId()
{
    QProcess p;
    p.start(s("true"), {});
    EXPECT_TRUE(p.waitForStarted());
    // QProcess gives 0 as the id once it has noticed the end, so the id is read between the two
    // waits.
    const qint64 pid = p.processId();
    EXPECT_TRUE(p.waitForFinished());
    return pid;
}

// A data module of the program over a small table, as the windows' modules are: its own transaction on
// the global connection, a data set that reads and writes, and the key procedure.
class TDMRunMemo : public TDMFIBVater
{
public:
    explicit TDMRunMemo(QObject* owner) : TDMFIBVater(owner)
    {
        Trans = new TZPTransaction(this);
        TAMemo = new TZPDataSet(this);
        TAMemo->setObjectName(s("TAMemo"));
        TAMemo->SetSelectSQL(s("SELECT ID, TEXT FROM RUN_MEMO ORDER BY ID"));
        TAMemo->SetInsertSQL(s("INSERT INTO RUN_MEMO (ID, TEXT) VALUES (:ID, :TEXT)"));
        TAMemo->SetUpdateSQL(s("UPDATE RUN_MEMO SET TEXT = :TEXT WHERE ID = :OLD_ID"));
        TAMemo->SetRefreshSQL(s("SELECT ID, TEXT FROM RUN_MEMO WHERE ID = :ID"));
        SetTransaction(Trans);
    }
    // Needs TAMemo open. An id that is found is edited, another one is appended and gets its key
    // set: with row 1 in the table, write(1, ...) updates it and write(2, ...) inserts. The change
    // is posted but not committed; that is left to Trans.
    void write(int id, const char* text)
    {
        if (TAMemo->Locate(s("ID"), id)) {
            TAMemo->Edit();
        } else {
            TAMemo->Append();
            TAMemo->FieldByName(s("ID"))->SetAsInteger(id);
        }
        TAMemo->FieldByName(s("TEXT"))->SetAsString(QString::fromLatin1(text));
        TAMemo->Post();
    }
    // Walks the records the data set holds, without opening it again, and leaves the cursor at the
    // end.
    QStringList texts()
    {
        QStringList result;
        for (TAMemo->First(); !TAMemo->Eof(); TAMemo->Next())
            result << TAMemo->FieldByName(s("TEXT"))->AsString();
        return result;
    }

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAMemo = nullptr;
};

// Records what goes to the global error handler.
class RunErrors : public IErrorHandler
{
public:
    // The global handler is a bare pointer to this object. The test declares it before the
    // connection and the modules, so it is destroyed after them and is still there for errors
    // during their teardown.
    RunErrors() { SetGlobalErrorHandler(this); }
    ~RunErrors() override { SetGlobalErrorHandler(nullptr); }
    void AnalyseError(const fb::Error& e) override { texts << QString::fromUtf8(e.what()); }
    void HandleError(const fb::Error& e, QObject*) override { texts << QString::fromUtf8(e.what()); }
    void AnalyseErrorIn(const fb::Error& e, fb::Transaction*) override { texts << QString::fromUtf8(e.what()); }
    void SetError(const QString&, const QString& message) override { texts << message; }
    // With nothing recorded the index is -1, for which value() returns an empty string.
    QString GetMessage() override { return texts.value(texts.size() - 1); }
    int GetConstraintNumber() override { return -1; }
    int GetSQLCode() override { return 0; }
    QStringList texts;
};

class ProgramRuns : public ::testing::Test
{
protected:
    // rows() lists the whole table, so it has to start empty for the exact comparisons.
    void SetUp() override { sql("DELETE FROM ANWENDER_AKTIV"); }
    void sql(const QString& statement) { temp.db().executeImmediate(statement); }
    void row(qint64 id, const char* name, qint64 pid, bool open)
    {
        // An open run is a row whose OFFTIME is NULL; for a closed one Firebird turns the text
        // 'NOW' into the current time. The name goes into the statement as it is, so it must not
        // contain a quote.
        sql(s("INSERT INTO ANWENDER_AKTIV (ID, NAME, PROZESS, OFFTIME) VALUES (%1, '%2', %3, %4)")
                .arg(id)
                .arg(QString::fromLatin1(name))
                .arg(pid)
                .arg(open ? s("NULL") : s("'NOW'")));
    }
    // ID, name, open or closed, terminated flag.
    QVariantList rows()
    {
        // In SQL a NULL operand makes the whole concatenation NULL, hence the COALESCE around the
        // flag. The outer TRIM removes the blanks that pad 'zu' to the length of 'offen'. A row
        // reads for example "2 PC1 zu J".
        return fb::testing::firstColumn(temp.db(), s("SELECT ID || ' ' || TRIM(NAME) || ' ' || TRIM(IIF(OFFTIME IS NULL, 'offen', 'zu')) "
                                              "|| ' ' || COALESCE(TERMINATED, '-') FROM ANWENDER_AKTIV ORDER BY ID"));
    }
    // A step of 0 reads the generator without moving it.
    qint64 generator() { return fb::testing::firstColumn(temp.db(), s("SELECT GEN_ID(G$ID, 0) FROM RDB$DATABASE")).value(0).toLongLong(); }

    schema::testing::SchemaTestDatabase temp;
};

} // namespace

TEST_F(ProgramRuns, OnlyTheRunWhoseProcessEndedIsClosed)
{
    EXPECT_TRUE(TDMCheckUpdatesBasis::ProcessRuns(QCoreApplication::applicationPid()));
    const qint64 ended = endedProcessId();
    EXPECT_FALSE(TDMCheckUpdatesBasis::ProcessRuns(ended));

    // Row 1 has the right station but a living process, row 3 an ended process but another
    // station. Row 2 alone meets both conditions, so it alone becomes "zu" with the flag J.
    row(1, "PC1", QCoreApplication::applicationPid(), true);
    row(2, "PC1", ended, true);
    row(3, "PC2", ended, true);
    {
        TDMCheckUpdatesBasis runs(&temp.db(), s("PC1"));
        runs.RegisterRun();
        // rows() sorts by ID, and the expected list has the new run last; that holds only above
        // the prepared ids.
        ASSERT_GT(runs.RunId(), 3);
        const QString mine = QString::number(runs.RunId());
        EXPECT_EQ(rows(), (QVariantList{s("1 PC1 offen -"), s("2 PC1 zu J"), s("3 PC2 offen -"), mine + s(" PC1 offen -")}));
    }
    // Destroying the module closes its run.
    EXPECT_EQ(rows().constLast().toString().section(u' ', 2, 2), s("zu"));
}

TEST_F(ProgramRuns, ATakenKeyClearsOnlyThisStationsFinishedRows)
{
    const qint64 g = generator();
    // With the generator at 10 the rows are 11, 15 and 16. Key 11 is taken by PC2, so the run ends
    // up with 12. Row 16, finished and of PC1, is gone afterwards, while the open rows of PC2 and
    // DBUPDATE stay.
    row(g + 1, "PC2", QCoreApplication::applicationPid(), true);
    row(g + 5, "DBUPDATE", QCoreApplication::applicationPid(), true);
    row(g + 6, "PC1", 1, false);
    TDMCheckUpdatesBasis runs(&temp.db(), s("PC1"));
    runs.RegisterRun();
    EXPECT_EQ(runs.RunId(), g + 2);
    EXPECT_EQ(rows(), (QVariantList{QString::number(g + 1) + s(" PC2 offen -"), QString::number(g + 2) + s(" PC1 offen -"),
                                    QString::number(g + 5) + s(" DBUPDATE offen -")}));
}

// Registering the run closes the global connection and opens it again. The modules made before keep
// working on the new attachment: their transaction runs again, what they had posted is committed and
// not lost, their data sets and the key procedure prepared before run again, and a data set opened
// only afterwards reads too.
TEST_F(ProgramRuns, ModulesMadeBeforeTheRunKeepWorkingOnTheNewConnection)
{
    sql(s("CREATE TABLE RUN_MEMO (ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(20))"));
    sql(s("INSERT INTO RUN_MEMO (ID, TEXT) VALUES (1, 'eins')"));
    RunErrors errors;
    TDMDBConnect connection;
    ASSERT_EQ(TDMDBConnect::Global(), &connection);
    connection.SetDatabaseName(temp.path());
    connection.DBParams() << s("user_name=") + temp.params().user << s("password=") + temp.params().password;
    connection.OpenDatabase();
    connection.Transaction().start();

    std::unique_ptr<TDMRunMemo> used(CreateDataModule<TDMRunMemo>(nullptr));
    used->TAMemo->Open();
    // Deliberately left uncommitted: if reconnecting rolled it back, the table would still say
    // "eins" in the check at the end.
    used->write(1, "vorher");
    const int keyBefore = used->NewID();
    // Its data set stays closed until after the reconnect, so its first opening happens on the new
    // attachment.
    std::unique_ptr<TDMRunMemo> unopened(CreateDataModule<TDMRunMemo>(nullptr));
    const qint64 attachmentBefore = connection.DB().attachmentId();

    TDMCheckUpdatesBasis runs;
    runs.RegisterRun();
    EXPECT_TRUE(errors.texts.isEmpty()) << errors.texts.join(u'|').toStdString();
    ASSERT_GT(runs.RunId(), 0);
    ASSERT_TRUE(connection.Connected());
    EXPECT_NE(connection.DB().attachmentId(), attachmentBefore) << "the connection was opened anew";

    EXPECT_TRUE(used->Trans->Active());
    EXPECT_TRUE(connection.Transaction().isActive());
    EXPECT_EQ(used->texts(), QStringList{s("vorher")}) << "the records read before stay";
    used->write(2, "nachher");
    EXPECT_GT(used->NewID(), keyBefore) << "the key procedure prepared before runs";
    used->Trans->Commit();
    // temp.db() is another attachment and sees only committed data, hence the commit just before.
    EXPECT_EQ(fb::testing::firstColumn(temp.db(), s("SELECT TEXT FROM RUN_MEMO ORDER BY ID")),
              (QVariantList{s("vorher"), s("nachher")}));
    // Reopening fetches the records from the server again, where the earlier check could be met by
    // those already held.
    used->TAMemo->Close();
    used->TAMemo->Open();
    EXPECT_EQ(used->texts(), (QStringList{s("vorher"), s("nachher")}));
    unopened->TAMemo->Open();
    EXPECT_EQ(unopened->texts(), (QStringList{s("vorher"), s("nachher")}));

    // The run row belongs to this program and closes with the module.
    EXPECT_EQ(rows(), QVariantList{QString::number(runs.RunId()) + s(" ") + connection.GetStationName().trimmed() +
                                   s(" offen -")});
}
