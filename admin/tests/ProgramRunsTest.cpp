#include "admin/DatenCheckUpdatesBasis.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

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
    const qint64 pid = p.processId();
    EXPECT_TRUE(p.waitForFinished());
    return pid;
}

class ProgramRuns : public ::testing::Test
{
protected:
    void SetUp() override { sql("DELETE FROM ANWENDER_AKTIV"); }
    void sql(const QString& statement) { temp.db().executeImmediate(statement); }
    void row(qint64 id, const char* name, qint64 pid, bool open)
    {
        sql(s("INSERT INTO ANWENDER_AKTIV (ID, NAME, PROZESS, OFFTIME) VALUES (%1, '%2', %3, %4)")
                .arg(id)
                .arg(QString::fromLatin1(name))
                .arg(pid)
                .arg(open ? s("NULL") : s("'NOW'")));
    }
    // ID, name, open or closed, terminated flag.
    QVariantList rows()
    {
        return fb::testing::firstColumn(temp.db(), s("SELECT ID || ' ' || TRIM(NAME) || ' ' || TRIM(IIF(OFFTIME IS NULL, 'offen', 'zu')) "
                                              "|| ' ' || COALESCE(TERMINATED, '-') FROM ANWENDER_AKTIV ORDER BY ID"));
    }
    qint64 generator() { return fb::testing::firstColumn(temp.db(), s("SELECT GEN_ID(G$ID, 0) FROM RDB$DATABASE")).value(0).toLongLong(); }

    schema::testing::SchemaTestDatabase temp;
};

} // namespace

TEST_F(ProgramRuns, OnlyTheRunWhoseProcessEndedIsClosed)
{
    EXPECT_TRUE(TDMCheckUpdatesBasis::ProcessRuns(QCoreApplication::applicationPid()));
    const qint64 ended = endedProcessId();
    EXPECT_FALSE(TDMCheckUpdatesBasis::ProcessRuns(ended));

    row(1, "PC1", QCoreApplication::applicationPid(), true);
    row(2, "PC1", ended, true);
    row(3, "PC2", ended, true);
    {
        TDMCheckUpdatesBasis runs(&temp.db(), s("PC1"));
        runs.RegisterRun();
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
    row(g + 1, "PC2", QCoreApplication::applicationPid(), true);
    row(g + 5, "DBUPDATE", QCoreApplication::applicationPid(), true);
    row(g + 6, "PC1", 1, false);
    TDMCheckUpdatesBasis runs(&temp.db(), s("PC1"));
    runs.RegisterRun();
    EXPECT_EQ(runs.RunId(), g + 2);
    EXPECT_EQ(rows(), (QVariantList{QString::number(g + 1) + s(" PC2 offen -"), QString::number(g + 2) + s(" PC1 offen -"),
                                    QString::number(g + 5) + s(" DBUPDATE offen -")}));
}
