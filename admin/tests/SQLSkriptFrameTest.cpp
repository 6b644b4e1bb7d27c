/*
 * Runs short SQL scripts through the script frame against a real Firebird database and checks how
 * the directives in their comments steer the run. The fixture writes each script to a file,
 * executes it and commits; the tests then read T_SKRIPT to see which statements ran, and the
 * frame's lists and memos to see what was reported. Error mode, version gate and cached database
 * version live in the frame and outlast a script, so a test with several scripts must reset them
 * or set them by directive. Region and program settings outlast even the fixture and are put back
 * at the end.
 */
#include "admin/FrameSQLSkript.h"

#include "components/edits/ZPDBMemo.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPFIBScript.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the expected column as int variants, so that it can be compared directly with what rows
// reads from the table.
QVariantList frameTestInts(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out << v;
    return out;
}

// A frame bound to a fresh schema database with a table the fixture scripts fill.
class SQLSkriptFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The primary key on A lets a script provoke a duplicate key just by inserting the same
        // number twice. S serves the index cases and the text with the euro sign.
        temp.db().executeImmediate(
            QStringLiteral("CREATE TABLE T_SKRIPT (A INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))"));
        frame.SetTransaction(&tr);
    }
    // The region is set through a free function and not in the fixture, so it would otherwise
    // carry over into the next test.
    void TearDown() override { SetConfiguredLand(-1); }

    // Changes only an existing DB_VERSION row; without one the update would touch nothing. The
    // frame keeps a copy in CachedDBVersion, so a test that switches versions must also set that
    // back to 0.
    void setVersion(const char* version)
    {
        temp.db().executeImmediate(QStringLiteral("UPDATE OPTIONS SET WERT='%1' WHERE NAME='DB_VERSION'")
                                       .arg(QString::fromLatin1(version)));
    }

    // Runs the script text as the update window does: a fresh run, then the file.
    bool run(const QString& text)
    {
        // The counter gives each run its own file: skript1.sql, then skript2.sql, and so on.
        const QString file = dir.filePath(QStringLiteral("skript%1.sql").arg(++files));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // Closing writes out what is still buffered, before ExecuteFile opens the file by its
        // name.
        f.close();
        frame.ResetErrors();
        // A script may end while it is still skipping, and the next one would then begin by
        // leaving out its statements.
        frame.ZPScript()->SkipStatements = false;
        const bool ok = frame.ZPScript()->ExecuteFile(file);
        // rows reads through the database and not through tr, so the script's inserts must be
        // committed before a test looks at them.
        if (tr.isActive())
            tr.commit();
        return ok;
    }

    // Sorted by A, so expected lists are written in ascending order and say nothing about the
    // order in which statements ran.
    QVariantList rows() { return fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT A FROM T_SKRIPT ORDER BY A")); }

    // The order of these members matters: they are destroyed in reverse, so the frame goes before
    // the transaction it is bound to, and the transaction before its database.
    schema::testing::SchemaTestDatabase temp;
    fb::Transaction tr{temp.db()};
    TFRSQLSkript frame;
    QTemporaryDir dir;
    int files = 0;
};

} // namespace

TEST_F(SQLSkriptFrame, DirectivesDecideWhichStatementsRun)
{
    struct Case
    {
        const char* name;
        const char* dbVersion;
        int region;
        const char* script;
        QVariantList expected;
        // An empty string is not the same as nullptr: it demands that the memo stays empty.
        const char* memoComment; // nullptr: not checked
    };
    // Each statement inserts its own number, so the expected list names the statements that ran.
    // In the first case 1 is skipped because the database is newer than 2.5.0, 2 has no comment
    // and stays under the same gate, and VOFF lets 3 run. In the case with 2.5.0000009, the last
    // part read whole would be 9, above the 5 of database 2.5.5; cut, it is 0, so statement 1 is
    // skipped as in the first case.
    const std::vector<Case> cases = {
        {"gated statement and its uncommented follower skipped on a newer database", "2.6.0", 3,
         "/*VON*/ /*VNR 2.5.0*/ INSERT INTO T_SKRIPT (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (2);\n"
         "/*VOFF*/ INSERT INTO T_SKRIPT (A) VALUES (3);\n",
         frameTestInts({3}), "VON\nVNR 2.5.0\nVOFF"},
        {"gated statements run on the version they name", "2.5.0", 3,
         "/*VON*/ /*VNR 2.5.0*/ INSERT INTO T_SKRIPT (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (2);\n"
         "/*VOFF*/ INSERT INTO T_SKRIPT (A) VALUES (3);\n",
         frameTestInts({1, 2, 3}), nullptr},
        {"a version text is cut after 11 characters", "2.5.5", 3,
         "/*VON*/ /*VNR 2.5.0000009*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n"
         "/*VOFF*/ INSERT INTO T_SKRIPT (A) VALUES (2);\n",
         frameTestInts({2}), nullptr},
        {"a too old database runs the carrying statement, then the run ends", "2.9.9", 3,
         "/*MINDESTVERSION 3.0.0*/ INSERT INTO T_SKRIPT (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (2);\n",
         frameTestInts({1}), nullptr},
        {"a new enough database runs on", "3.0.0", 3,
         "/*MINDESTVERSION 3.0.0*/ INSERT INTO T_SKRIPT (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (2);\n",
         frameTestInts({1, 2}), nullptr},
        {"an updated database ends the run", "3.1.0", 3,
         "/*UPDATEVERSION 3.1.0*/ INSERT INTO T_SKRIPT (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (2);\n",
         frameTestInts({1}), nullptr},
        {"Salzburg and Lower Austria together run both blocks, not Vienna's", "3.8.0", 10,
         "/*IFLAND_NO*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n/*IFLAND_SBG*/ INSERT INTO T_SKRIPT (A) VALUES (2);\n"
         "/*IFLAND_W*/ INSERT INTO T_SKRIPT (A) VALUES (3);\nINSERT INTO T_SKRIPT (A) VALUES (4);\n"
         "/*ENDIFLAND*/ INSERT INTO T_SKRIPT (A) VALUES (5);\n",
         frameTestInts({1, 2, 5}), nullptr},
        {"Vienna runs only its own block", "3.8.0", 0,
         "/*IFLAND_NO*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n/*IFLAND_SBG*/ INSERT INTO T_SKRIPT (A) VALUES (2);\n"
         "/*IFLAND_W*/ INSERT INTO T_SKRIPT (A) VALUES (3);\nINSERT INTO T_SKRIPT (A) VALUES (4);\n"
         "/*ENDIFLAND*/ INSERT INTO T_SKRIPT (A) VALUES (5);\n",
         frameTestInts({3, 4, 5}), nullptr},
        {"a comment beginning with ! shows nothing and changes nothing", "2.6.0", 3,
         "/*!VON*/ /*!F4*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n", frameTestInts({1}), ""},
        {"the second C comment replaces the first, later items follow it", "3.8.0", 3,
         "/*C erster */ /*C zweiter */ /*!intern*/ /*F3*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n",
         frameTestInts({1}), " zweiter\nF3"},
        {"F10 acts as F1: the failure is not listed", "3.8.0", 3,
         "/*F10*/ INSERT INTO NICHT_DA (A) VALUES (1);\n/*IFOK*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n",
         frameTestInts({1}), nullptr},
        {"IFNOK after an error in mode 2 is false", "3.8.0", 3,
         "/*F2*/ INSERT INTO NICHT_DA (A) VALUES (1);\n/*IFNOK*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n"
         "/*IFOK*/ INSERT INTO T_SKRIPT (A) VALUES (2);\n",
         frameTestInts({2}), nullptr},
        {"IFNOK after a counted error in mode 3 is true, only up to the next comment", "3.8.0", 3,
         "/*F3*/ INSERT INTO NICHT_DA (A) VALUES (1);\n/*IFNOK*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n"
         "INSERT INTO T_SKRIPT (A) VALUES (2);\n/*IFOK*/ INSERT INTO T_SKRIPT (A) VALUES (3);\n",
         frameTestInts({1, 2}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same numbers, so rows left by the case before would cause duplicate
        // keys.
        temp.db().executeImmediate(QStringLiteral("DELETE FROM T_SKRIPT"));
        setVersion(c.dbVersion);
        SetConfiguredLand(c.region);
        // Every script starts in a fresh window.
        frame.ErrorMode = 2;
        // One frame serves all the cases, so a directive would work on into the next one; the case
        // with the second C comment, for example, leaves mode 3 behind.
        frame.VersionGating = false;
        frame.StatementVersion = 0;
        // Forces the version to be read again. With 2.6.0 kept from the first case, the second
        // would skip statements 1 and 2 although its database is at 2.5.0.
        frame.CachedDBVersion = 0;
        frame.MemoComment()->clear();
        // Success is expected even for the scripts that insert into the missing table NICHT_DA; a
        // failed statement in these modes does not make the run fail.
        EXPECT_TRUE(run(QString::fromUtf8(c.script)));
        EXPECT_EQ(rows(), c.expected);
        if (c.memoComment) {
            EXPECT_EQ(frame.MemoComment()->toPlainText(), QString::fromUtf8(c.memoComment));
        }
    }
}

TEST_F(SQLSkriptFrame, ErrorModesTreatRealServerErrorsAsTheirTable)
{
    struct Case
    {
        const char* name;
        const char* script;
        // Errors that count as failures. A listed error need not be counted: mode 2 lists one and
        // counts none.
        int errorCount;
        int listedErrors;  // "--> SQLCode" lines in ErrorList
        bool inMemoError;  // the failing statement reached MemoError
        // The same marker line in the memo of statements. In these cases it appears there exactly
        // when the error is listed.
        bool eInMemoSQL;
        QVariantList expected;
    };
    // Two kinds of failure are set against each other: an object or key that already exists, and a
    // missing table. Mode 3 counts only the second, mode 4 counts both but goes on only after the
    // first. In the last case the missing table starts the skipping, so 1 and 2 are left out, IFOK
    // does not end it, and only ENDIFLAND lets 3 run.
    const std::vector<Case> cases = {
        {"mode 1 shows the error only in the error memo", "/*F1*/ INSERT INTO NICHT_DA (A) VALUES (1);\n"
                                                           "INSERT INTO T_SKRIPT (A) VALUES (1);\n",
         0, 0, true, false, frameTestInts({1})},
        {"mode 2 lists but does not count", "/*F2*/ INSERT INTO NICHT_DA (A) VALUES (1);\n"
                                            "INSERT INTO T_SKRIPT (A) VALUES (1);\n",
         0, 1, true, true, frameTestInts({1})},
        {"mode 3 ignores an existing index",
         "/*F3*/ CREATE INDEX IX_T_SKRIPT_S ON T_SKRIPT (S);\nCREATE INDEX IX_T_SKRIPT_S ON T_SKRIPT (S);\n"
         "INSERT INTO T_SKRIPT (A) VALUES (1);\n",
         0, 1, false, true, frameTestInts({1})},
        {"mode 3 ignores a duplicate key", "/*F3*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n"
                                           "INSERT INTO T_SKRIPT (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (2);\n",
         0, 1, false, true, frameTestInts({1, 2})},
        {"mode 3 counts any other error", "/*F3*/ INSERT INTO NICHT_DA (A) VALUES (1);\n"
                                          "INSERT INTO T_SKRIPT (A) VALUES (1);\n",
         1, 1, true, true, frameTestInts({1})},
        {"mode 4 counts a duplicate but goes on", "/*F4*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n"
                                                  "INSERT INTO T_SKRIPT (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (2);\n",
         1, 1, false, true, frameTestInts({1, 2})},
        {"mode 4 skips everything after another error up to ENDIFLAND",
         "/*F4*/ INSERT INTO NICHT_DA (A) VALUES (1);\nINSERT INTO T_SKRIPT (A) VALUES (1);\n"
         "/*IFOK*/ INSERT INTO T_SKRIPT (A) VALUES (2);\n/*ENDIFLAND*/ INSERT INTO T_SKRIPT (A) VALUES (3);\n",
         1, 1, true, true, frameTestInts({3})},
    };
    SetConfiguredLand(3);
    // The mode is not reset between cases, because each script begins with its own F directive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.db().executeImmediate(QStringLiteral("DELETE FROM T_SKRIPT"));
        // The memos are searched for the marker with contains, so text from an earlier case would
        // satisfy the check.
        frame.MemoError()->clear();
        frame.MemoSQL()->clear();
        run(QString::fromUtf8(c.script));
        EXPECT_EQ(frame.ErrorCount(), c.errorCount);
        EXPECT_EQ(frame.ErrorList().filter(QStringLiteral("--> SQLCode: ")).size(), c.listedErrors);
        EXPECT_EQ(frame.MemoError()->toPlainText().contains(QStringLiteral("--> SQLCode: ")), c.inMemoError);
        EXPECT_EQ(frame.MemoSQL()->toPlainText().contains(QStringLiteral("--> SQLCode: ")), c.eInMemoSQL);
        EXPECT_EQ(rows(), c.expected);
        // Deleting the rows does not remove an index, so the case that makes one has it dropped
        // again.
        if (QString::fromUtf8(c.script).contains(QStringLiteral("IX_T_SKRIPT_S")))
            temp.db().executeImmediate(QStringLiteral("DROP INDEX IX_T_SKRIPT_S"));
    }
}

// The older servers' texts the ignore list was written for are not what Firebird 3 says; this records
// what it does say, so that the mapping in the frame stays honest.
TEST_F(SQLSkriptFrame, FirebirdThreeWordsTheIgnorableCasesSo)
{
    struct Case
    {
        const char* name;
        // Run directly on the database, so that the object or row already exists when the script
        // tries to make it; nullptr where the statement fails without preparation.
        const char* prepare;
        const char* statement;
        int sqlCode;
        // Parts that must occur in the message. The full text is not compared.
        QStringList fragments;
    };
    // Three of the four cases share the code -607, so the code alone does not tell them apart and
    // the message has to be looked at too.
    const std::vector<Case> cases = {
        {"existing index", "CREATE INDEX IX_REC ON T_SKRIPT (S)", "CREATE INDEX IX_REC ON T_SKRIPT (S)", -607,
         {s("unsuccessful metadata update"), s("Index IX_REC already exists")}},
        {"drop of a missing object", nullptr, "DROP TABLE NICHT_DA", -607,
         {s("unsuccessful metadata update"), s("Table NICHT_DA does not exist")}},
        {"existing exception", "CREATE EXCEPTION E_REC 'x'", "CREATE EXCEPTION E_REC 'y'", -607,
         {s("unsuccessful metadata update"), s("Exception E_REC already exists")}},
        {"duplicate key", "INSERT INTO T_SKRIPT (A) VALUES (7)", "INSERT INTO T_SKRIPT (A) VALUES (7)", -803,
         {s("violation of PRIMARY or UNIQUE KEY constraint")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            temp.db().executeImmediate(QString::fromUtf8(c.prepare));
        // Stays 0 if the statement succeeds against expectation, which then fails the comparison
        // with the expected code.
        int code = 0;
        QString msg;
        // Takes the code and message as the script component reports them. The handler refers to
        // the variables of this pass, so each pass sets a new one before it runs its script, and
        // no script may run after the loop.
        frame.ZPScript()->OnStatementError = [&](TZPFIBScript*, int, const QStringList&, int sqlCode,
                                                  const QString& m, bool&) {
            code = sqlCode;
            msg = m;
        };
        run(QString::fromUtf8(c.statement) + QStringLiteral(";\n"));
        EXPECT_EQ(code, c.sqlCode) << msg.toStdString();
        for (const QString& fragment : c.fragments)
            EXPECT_TRUE(msg.contains(fragment)) << msg.toStdString();
        // Passes the server's own words to the frame's check, so a server that words these cases
        // differently would show up here.
        EXPECT_TRUE(TFRSQLSkript::IsIgnorableError(code, msg)) << msg.toStdString();
    }
    // The constraint name that follows the fixed wording must not prevent the match.
    EXPECT_TRUE(TFRSQLSkript::IsDuplicateError(-803, s("violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\"")));
    EXPECT_FALSE(TFRSQLSkript::IsDuplicateError(-607, s("Index X already exists")));
    // The general first line is not enough: a -607 whose second line is neither about an existing
    // nor a missing object remains a real error.
    EXPECT_FALSE(TFRSQLSkript::IsIgnorableError(-607, s("unsuccessful metadata update\nsomething else")));
}

TEST_F(SQLSkriptFrame, LogsStatementsWhileOnAndKeepsTheEuroSign)
{
    // The second statement runs over two lines, to show how the log splits it, and carries a
    // character outside ASCII.
    run(QString::fromUtf8("INSERT INTO T_SKRIPT (A) VALUES (1);\n"
                          "/*LOGON*/ INSERT INTO T_SKRIPT (A, S) VALUES (2,\n'Preis 5 €');\n"
                          "/*LOGOFF*/ INSERT INTO T_SKRIPT (A) VALUES (3);\n"));
    const QStringList expectedLog{s("2: "), s("INSERT INTO T_SKRIPT (A, S) VALUES (2,"), QString::fromUtf8("'Preis 5 €')")};
    // Three entries: the number of the statement in the script, then its two lines. Statements 1
    // and 3 lie outside LOGON and LOGOFF and must not appear. The assertion also protects the
    // access by index below.
    ASSERT_EQ(frame.LogList().size(), 3) << frame.LogList().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frame.LogList().at(0), expectedLog.at(0));
    EXPECT_TRUE(frame.LogList().at(2).startsWith(QString::fromUtf8("'Preis 5 €'")));
    // Shows that the euro sign came through the file and the connection unharmed, and not only
    // into the log.
    EXPECT_EQ(fb::testing::firstColumn(temp.db(), s("SELECT S FROM T_SKRIPT WHERE A=2")),
              QVariantList{QString::fromUtf8("Preis 5 €")});
    EXPECT_EQ(rows(), frameTestInts({1, 2, 3}));
    // The statements shown as they start carry their number and indented lines.
    EXPECT_TRUE(frame.MemoSQL()->toPlainText().contains(s("3: \n  ")));
}

TEST_F(SQLSkriptFrame, WaitModeAndDatabaseSwitchByDirective)
{
    schema::testing::SchemaTestDatabase other(s("blobdata.fdb"));
    other.db().executeImmediate(s("CREATE TABLE T_SKRIPT (A INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))"));
    // Detached while the script works on this file through the connection of temp, and attached
    // again below to read the result.
    other.db().detach();
    // The DATENBANK directives take their paths from these settings: the first switch leads to
    // other, the second back to temp.
    SetProgramSetting(s("BLOBDATA"), other.path());
    SetProgramSetting(s("DATENBANK"), temp.path());

    run(s("/*FBNOWAIT*/ INSERT INTO T_SKRIPT (A) VALUES (1);\n"));
    // The option is read after run has committed, so the directive changes the transaction object
    // itself and not just the one run.
    EXPECT_FALSE(tr.options().wait);
    run(s("/*FBWAIT*/ INSERT INTO T_SKRIPT (A) VALUES (2);\n"));
    EXPECT_TRUE(tr.options().wait);

    // The switch disconnects; the script's RECONNECT opens the other file.
    run(s("/*DATENBANK BLOBDATA*/ RECONNECT;\nINSERT INTO T_SKRIPT (A) VALUES (7);\n"
          "/*DATENBANK RUVEXA*/ RECONNECT;\nINSERT INTO T_SKRIPT (A) VALUES (3);\n"));
    EXPECT_EQ(frame.ErrorList(), QStringList());
    // The switches change the file behind the one connection, so it must point to the first
    // database again before rows can be trusted to read from it.
    EXPECT_EQ(temp.db().params().database, temp.path());
    // The 7 is missing here and stands alone in the other file, which shows that each insert went
    // to the database chosen just before it.
    EXPECT_EQ(rows(), frameTestInts({1, 2, 3}));
    other.db().attach();
    EXPECT_EQ(fb::testing::firstColumn(other.db(), s("SELECT A FROM T_SKRIPT")), frameTestInts({7}));
    // The settings outlive this test, so an empty variant clears the paths, whose temporary files
    // will be gone.
    SetProgramSetting(s("BLOBDATA"), QVariant());
    SetProgramSetting(s("DATENBANK"), QVariant());
}
