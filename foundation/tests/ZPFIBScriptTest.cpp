/*
 * Feeds SQL scripts to TZPFIBScript and checks where statements are cut, which callbacks fire with
 * which statement numbers, and what is left in a temporary Firebird database. The ScriptLines
 * tests pass single lines to AddLine and need no database. The ScriptTest tests run whole files
 * through ExecuteFile, then read tables back through temp.db() to see what was committed. Where a
 * test runs a file several times, each pass has its own script and transaction and ends by
 * dropping its table, because the next pass creates it again in the same database.
 */
#include "foundation/data/ZPFIBScript.h"
#include "platform/core/BuildPaths.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using fb::testing::TempDatabase;

namespace {

QString fixture(const char* name)
{
    // Starts from the source directory, so the tests find their scripts whatever the working
    // directory of the test binary is.
    return ruvexa::BuildSourceDir() + QStringLiteral("/foundation/tests/fixtures/") +
           QString::fromLatin1(name);
}

using fb::testing::ints;

class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        script.SetDatabase(&temp.db());
        script.SetTransaction(&tr);
        script.OnNewStatement = [this](TZPFIBScript*, int no, const QStringList&) { newStatements << no; };
        script.OnExecuteStatement = [this](TZPFIBScript*, int no, const QStringList&) { executed << no; };
        // Keyed by statement number: a second report for the same number would replace the first,
        // and numbers without a comment have no key at all.
        script.OnComment = [this](TZPFIBScript*, int no, const QStringList& items) { comments[no] = items; };
    }

    // Sorted by A, so expected lists are written in ascending order whatever the order of the
    // inserts. The query fails if T does not exist, so an empty result also proves that the table
    // is there.
    QVariantList rowsOfT() { return fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT A FROM T ORDER BY A")); }

    TempDatabase temp;
    // Built from temp, so it must stay declared after it. Members are constructed in declaration
    // order and destroyed in reverse, which ends the life of the transaction before that of its
    // database.
    fb::Transaction tr{temp.db()};
    TZPFIBScript script;
    QList<int> newStatements;
    QList<int> executed;
    QMap<int, QStringList> comments;
};

} // namespace

TEST(ScriptLines, StatementsEndAtTheTerminatorOutsideComments)
{
    // Each case gives the return value of AddLine per line and the text collected at the end. A
    // terminator at the end of the line is cut off, so "END ^" leaves "END " with its blank, and a
    // line holding only ";" adds nothing. If a comment follows the terminator, the line ends the
    // statement but is kept whole, as in "X; -- Ende". Inside an open block comment the final ";"
    // is removed without ending the statement, whereas in a line comment or an open text it stays.
    struct Case
    {
        const char* delimiter;
        QStringList lines;
        QList<bool> complete; // after each line
        QStringList statement;
    } cases[] = {
        {";", {"SELECT 1", "FROM RDB$DATABASE;"}, {false, true}, {"SELECT 1", "FROM RDB$DATABASE"}},
        {";", {"SELECT 1", ";"}, {false, true}, {"SELECT 1"}},
        {";", {"", "X;"}, {false, true}, {"", "X"}},
        {";", {"X; /* Kommentar */"}, {true}, {"X; /* Kommentar */"}},
        {";", {"X /* Kommentar */"}, {false}, {"X /* Kommentar */"}},
        {";", {"/* Kommentar;", "geht weiter */ X;"}, {false, true}, {"/* Kommentar", "geht weiter */ X"}},
        {"^", {"BEGIN X = 1;", "END ^"}, {false, true}, {"BEGIN X = 1;", "END "}},
        {"^", {"END"}, {false}, {"END"}},
        {";", {"-- Kommentar;", "X;"}, {false, true}, {"-- Kommentar;", "X"}},
        {";", {"X; -- Ende"}, {true}, {"X; -- Ende"}},
        {";", {"INSERT INTO T VALUES ('a--b');"}, {true}, {"INSERT INTO T VALUES ('a--b')"}},
        // a text that goes on in the next line keeps its terminator
        {";",
         {"INSERT INTO T VALUES ('erste Zeile;", "zweite Zeile');"},
         {false, true},
         {"INSERT INTO T VALUES ('erste Zeile;", "zweite Zeile')"}},
        {";",
         {"INSERT INTO T VALUES ('it''s;", "so');"},
         {false, true},
         {"INSERT INTO T VALUES ('it''s;", "so')"}},
        {";", {"-- it's;", "X;"}, {false, true}, {"-- it's;", "X"}},
        {";", {"/* it's", "*/ X;"}, {false, true}, {"/* it's", "*/ X"}},
    };
    for (const Case& c : cases) {
        // A new script and an empty list for each case, so that an unfinished statement such as
        // "END" under "^" cannot run into the next one.
        TZPFIBScript script;
        script.SetDelimiter(QString::fromLatin1(c.delimiter));
        QStringList statement;
        QList<bool> complete;
        for (const QString& line : c.lines)
            complete << script.AddLine(statement, line);
        // The joined lines name the failing case, since the loop itself gives no index.
        EXPECT_EQ(complete, c.complete) << c.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(statement, c.statement);
    }
}

TEST(ScriptLines, CommentEndBeforeItsStartIsAnError)
{
    TZPFIBScript script;
    QStringList statement;
    try {
        script.AddLine(statement, QStringLiteral("INSERT INTO T */ VALUES /* (1);"));
        // FAIL returns from the test, so the message is compared only when AddLine has thrown.
        FAIL() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fehler in Kommentar"));
    }
}

TEST_F(ScriptTest, ProceduresBetweenTerminatorChangesRunAsOneStatementEach)
{
    EXPECT_TRUE(script.ExecuteFile(fixture("procedures.sql")));
    // The script changes the terminator for the procedure bodies and sets it back. A run that lost
    // the second change would leave the other terminator here.
    EXPECT_EQ(script.Delimiter(), QStringLiteral(";"));
    EXPECT_EQ(fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                                    "ORDER BY 1")),
              (QVariantList{QStringLiteral("ARTIKEL_SUMME"), QStringLiteral("NEUER_ARTIKEL")}));
    // The second name holds a semicolon inside its quotes. The row arrives whole only if that
    // semicolon does not end the INSERT.
    EXPECT_EQ(fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT NAME FROM ARTIKEL ORDER BY ID")),
              (QVariantList{QStringLiteral("Kehrbesen"), QStringLiteral("Leiter; zweiteilig")}));
    EXPECT_EQ(fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT SUMME FROM ARTIKEL_SUMME")), QVariantList{111.5});
    // CREATE TABLE, CREATE GENERATOR, COMMIT, SET TERM, 3 bodies, SET TERM, COMMIT, 2 rows, COMMIT
    EXPECT_EQ(newStatements.size(), 12);
    // SET TERM and COMMIT take a number but do not reach OnExecuteStatement: 3, 4, 8, 9 and 12 are
    // missing here. Code that matches numbers between the two callbacks has to allow for these
    // gaps.
    EXPECT_EQ(executed, (QList<int>{1, 2, 5, 6, 7, 10, 11}));
    // Items come without the comment marks but otherwise unchanged, with outer blanks, line break
    // and indentation.
    EXPECT_EQ(comments.value(1), QStringList{QStringLiteral(" Tabellen und Prozeduren in einem Lauf,\n   "
                                                            "wie ein Update sie bringt ")});
    EXPECT_EQ(comments.value(5), QStringList{QStringLiteral(" Neuer Schlüssel ")});
}

// The runner must cut a script exactly where the server's own tool does; both run the same file into
// separate databases and must leave the same objects and rows behind.
TEST_F(ScriptTest, SplitsScriptsLikeIsql)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) GTEST_SKIP() << "isql-fb is not installed";
    TempDatabase other(QStringLiteral("isql.fdb"));
    // isql is a process of its own and opens the file by its path. This process lets go of the
    // database first and attaches again once isql has ended.
    other.db().detach();
    QProcess p;
    p.start(isql,
            {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
             QStringLiteral("SYSDBA"), QStringLiteral("-i"), fixture("procedures.sql"), other.path()});
    // False after one minute or if the process never started. The assertion then ends the test
    // before the exit code is read.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    other.db().attach();

    ASSERT_TRUE(script.ExecuteFile(fixture("procedures.sql")));
    // Turns each object and each row into one text, name and source joined by a colon, so a single
    // list comparison covers them all. The ORDER BY applies to the whole union, which makes the
    // result independent of the order of creation.
    const QString objects = QStringLiteral(
        "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || CAST(TRIM(RDB$PROCEDURE_SOURCE) AS VARCHAR(4000)) "
        "FROM RDB$PROCEDURES "
        "UNION ALL SELECT TRIM(RDB$TRIGGER_NAME) || ':' || CAST(TRIM(RDB$TRIGGER_SOURCE) AS VARCHAR(4000)) "
        "FROM RDB$TRIGGERS "
        "WHERE RDB$SYSTEM_FLAG = 0 "
        "UNION ALL SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
        "UNION ALL SELECT ID || ':' || NAME || ':' || PREIS FROM ARTIKEL ORDER BY 1");
    const QVariantList ours = fb::testing::firstColumn(temp.db(), objects);
    // Guards against two lists that are equal only because both are empty. The six entries are two
    // procedures, one trigger, the table ARTIKEL and its two rows.
    EXPECT_EQ(ours.size(), 6);
    EXPECT_EQ(ours, fb::testing::firstColumn(other.db(), objects));
}

TEST_F(ScriptTest, LeadingCommentsAreReportedOnceAndTheStatementStillRuns)
{
    ASSERT_TRUE(script.ExecuteFile(fixture("comments.sql")));
    EXPECT_EQ(rowsOfT(), ints({1, 2, 3}));
    EXPECT_EQ(comments.keys(), (QList<int>{3, 5}));
    // Two comments in front of one statement come in a single call, in the order of the script and
    // under that statement's number.
    EXPECT_EQ(comments.value(3), (QStringList{QStringLiteral(" Erster Block\n   über zwei Zeilen "),
                                              QStringLiteral(" Zweiter Block ")}));
    // The semicolon inside the comment does not split it; the text comes in one piece.
    EXPECT_EQ(comments.value(5), QStringList{QStringLiteral(" nur Kommentar; ohne Anweisung ")});
}

TEST_F(ScriptTest, CommentErrorEndsTheRunAndRollsBack)
{
    try {
        script.ExecuteFile(fixture("fehler_kommentar.sql"));
        FAIL() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fehler in Kommentar"));
    }
    // The exception leaves ExecuteFile, yet the transaction must not stay open, or the caller
    // would be left with half a script pending.
    EXPECT_FALSE(tr.isActive());
    EXPECT_EQ(rowsOfT(), QVariantList{});
}

TEST_F(ScriptTest, TerminateCommitsAndReadsNoFurther)
{
    EXPECT_TRUE(script.ExecuteFile(fixture("terminate.sql")));
    EXPECT_EQ(rowsOfT(), ints({1}));
    // The list ends at 4: nothing after that number is announced, not even as skipped. The row
    // found above shows that the work up to there was committed.
    EXPECT_EQ(newStatements, (QList<int>{1, 2, 3, 4}));
}

TEST_F(ScriptTest, UnfinishedLastStatementIsNotRun)
{
    // A rest without terminator is dropped quietly: the result is still true, and what was run
    // before it is committed.
    EXPECT_TRUE(script.ExecuteFile(fixture("incomplete.sql")));
    EXPECT_EQ(rowsOfT(), ints({1}));
    EXPECT_FALSE(tr.isActive());
}

TEST_F(ScriptTest, FailOnErrorAndTheErrorHandlerDecideWhetherTheRunGoesOn)
{
    // Row 1 is already committed when the INSERT of 3 fails, while row 2 is still pending. A run
    // that stops therefore leaves only 1, and one that goes on keeps 2 and adds 4.
    struct Case
    {
        bool failOnError;
        std::optional<bool> handlerAnswer; // what the handler sets, none: no handler
        bool throws;
        QVariantList rows;
    } cases[] = {
        {true, std::nullopt, true, ints({1})},
        {true, true, false, ints({1, 2, 4})},
        {false, std::nullopt, false, ints({1, 2, 4})},
        {false, false, true, ints({1})},
    };
    for (const Case& c : cases) {
        fb::Transaction t(temp.db());
        TZPFIBScript s;
        s.SetDatabase(&temp.db());
        s.SetTransaction(&t);
        s.SetFailOnError(c.failOnError);
        QList<int> errors;
        QList<bool> offered;
        // The handler is set only where a case gives an answer, because having none is a case of
        // its own: then FailOnError alone decides.
        if (c.handlerAnswer) {
            s.OnStatementError = [&](TZPFIBScript*, int no, const QStringList& statement, int sqlCode,
                                     const QString& msg, bool& canContinue) {
                errors << no;
                // Records the value the flag has on entry, before the handler overwrites it. It is
                // the opposite of FailOnError, so a handler that leaves the flag alone accepts the
                // script's own setting.
                offered << canContinue;
                EXPECT_EQ(statement, QStringList{QStringLiteral("INSERT INTO FEHLT VALUES (3)")});
                EXPECT_EQ(sqlCode, -204);
                EXPECT_TRUE(msg.contains(QStringLiteral("FEHLT")));
                canContinue = *c.handlerAnswer;
            };
        }
        bool threw = false;
        try {
            s.ExecuteFile(fixture("errors.sql"));
        } catch (const fb::Error& e) {
            threw = true;
            EXPECT_EQ(e.sqlCode(), -204);
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(rowsOfT(), c.rows);
        if (c.handlerAnswer) {
            EXPECT_EQ(errors, QList<int>{6});
            EXPECT_EQ(offered, QList<bool>{!c.failOnError});
        }
        // The script file creates T itself, so the next case would fail at its first statement if
        // the table were still there.
        temp.db().executeImmediate(QStringLiteral("DROP TABLE T"));
    }
}

// The engine builds an index only when its transaction commits, so a unique index over duplicates
// fails at the COMMIT of the script.
TEST_F(ScriptTest, FailedCommitGoesToTheErrorHandlerAndStartsAfresh)
{
    for (const bool failOnError : {false, true}) {
        fb::Transaction t(temp.db());
        TZPFIBScript s;
        s.SetDatabase(&temp.db());
        s.SetTransaction(&t);
        s.SetFailOnError(failOnError);
        QList<int> errors;
        // This handler does not touch the flag, so failOnError decides: the run throws when it is
        // true and goes on when it is false.
        s.OnStatementError = [&](TZPFIBScript*, int no, const QStringList& statement, int sqlCode,
                                 const QString&, bool&) {
            errors << no;
            EXPECT_EQ(statement, QStringList{QStringLiteral("COMMIT")});
            EXPECT_EQ(sqlCode, -803);
        };
        bool threw = false;
        try {
            s.ExecuteFile(fixture("commit_error.sql"));
        } catch (const fb::Error&) {
            threw = true;
        }
        EXPECT_EQ(threw, failOnError);
        EXPECT_EQ(errors, QList<int>{7});
        EXPECT_FALSE(t.isActive());
        // The duplicates were committed before the index was asked for and survive both ways. Row
        // 2 comes after the failed COMMIT, so it is present only when the run went on.
        EXPECT_EQ(rowsOfT(), failOnError ? ints({1, 1}) : ints({1, 1, 2}));
        // No trace of the index may remain. If the failed work were still pending, the next COMMIT
        // would hit the same duplicates and row 2 would be lost.
        EXPECT_EQ(fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE "
                                                        "RDB$INDEX_NAME='T_EINDEUTIG'")),
                  QVariantList{0});
        temp.db().executeImmediate(QStringLiteral("DROP TABLE T"));
    }
}

TEST_F(ScriptTest, CreateDatabaseConnectAndReconnect)
{
    QTemporaryDir dir;
    const QString created = dir.filePath(QStringLiteral("neu.fdb"));
    QFile in(fixture("connect.sql"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(in.readAll());
    // Both paths are known only at run time, so the script carries placeholders and a filled-in
    // copy is run instead.
    text.replace(QLatin1String("%NEU%"), created).replace(QLatin1String("%ALT%"), temp.path());
    const QString file = dir.filePath(QStringLiteral("connect.sql"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    // Closing writes out the buffered text; before that ExecuteFile could read an incomplete
    // script.
    out.close();

    EXPECT_TRUE(script.ExecuteFile(file));
    // Finding ALT through temp.db() means that this object is connected to the old file after the
    // run. Rows 2 and 3 belong there, row 1 to the new database.
    EXPECT_EQ(fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT A FROM ALT ORDER BY A")), ints({2, 3}));

    fb::ConnectionParams p;
    p.database = created;
    fb::Database db(p);
    db.attach();
    EXPECT_EQ(fb::testing::firstColumn(db, QStringLiteral("SELECT A FROM NEU")), ints({1}));
    // One text holds character set, dialect and page size. Both tables have exactly one row, so
    // the cross join gives one row too.
    EXPECT_EQ(
        fb::testing::firstColumn(db, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) || ':' || MON$SQL_DIALECT || ':' "
                                       "|| MON$PAGE_SIZE FROM RDB$DATABASE CROSS JOIN MON$DATABASE")),
        QVariantList{QStringLiteral("WIN1252:1:8192")});
    db.drop();
}

TEST_F(ScriptTest, DescribeSetsTheDescriptionOfTheObject)
{
    // The script contains one DESCRIBE that fails. The run must get past it so that its error and
    // the descriptions can be checked together.
    script.SetFailOnError(false);
    QStringList errors;
    script.OnStatementError = [&](TZPFIBScript*, int no, const QStringList&, int, const QString& msg, bool&) {
        errors << QString::number(no) + QLatin1Char(':') + msg;
    };
    ASSERT_TRUE(script.ExecuteFile(fixture("describe.sql")));
    EXPECT_EQ(fb::testing::firstColumn(temp.db(),
                          QStringLiteral("SELECT CAST(RDB$DESCRIPTION AS VARCHAR(100)) FROM RDB$RELATIONS "
                                         "WHERE RDB$RELATION_NAME IN ('KUNDE', 'ORT') "
                                         "ORDER BY RDB$RELATION_NAME")),
              (QVariantList{QStringLiteral("Kunden der Firma"), QStringLiteral("Orte und Postleitzahlen")}));
    // Has to be an ASSERT: first() on an empty list is not allowed, so the test must stop here if
    // no error was reported.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QLatin1String("6:DESCRIBE"))) << errors.first().toStdString();
}

TEST_F(ScriptTest, SkippedStatementsAreReadButNotRunAndCancelStopsAfterTheStatement)
{
    script.OnComment = [](TZPFIBScript* s, int, const QStringList& items) {
        // Every comment sets the switch anew: SKIP turns skipping on, and the next comment with
        // another text turns it off again.
        s->SkipStatements = items.first().trimmed() == QLatin1String("SKIP");
    };
    script.OnExecuteStatement = [this](TZPFIBScript* s, int no, const QStringList& statement) {
        executed << no;
        // Cancel is called before the INSERT of 4 has run, yet row 4 is expected below: the
        // current statement is still completed and committed.
        if (statement.join(QString()).contains(QLatin1String("(4)"))) s->Cancel();
    };
    EXPECT_TRUE(script.ExecuteFile(fixture("directives.sql")));
    EXPECT_EQ(rowsOfT(), ints({3, 4}));
    // The gap between 1 and 5 shows that statements which are not run still take a number.
    EXPECT_EQ(executed, (QList<int>{1, 5, 6}));
}

TEST_F(ScriptTest, ReadsUtf8AndWindows1252Files)
{
    QTemporaryDir dir;
    const QString text =
        QStringLiteral("CREATE TABLE W (S VARCHAR(20));\nCOMMIT;\nINSERT INTO W VALUES ('Mängel ÖÜß');\n");
    // Nobody tells the script which encoding it gets. In Windows-1252 the "ä" is a single byte
    // followed by "n", which is not valid UTF-8, so the content itself tells the two apart.
    const QList<QByteArray> encodings = {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                         CodePage::toWindows1252(text)};
    for (const QByteArray& bytes : encodings) {
        fb::Transaction t(temp.db());
        TZPFIBScript s;
        s.SetDatabase(&temp.db());
        s.SetTransaction(&t);
        QFile f(dir.filePath(QStringLiteral("w.sql")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(s.ExecuteFile(f.fileName()));
        // The text has no COMMIT after the INSERT, so the row is found only if the end of the run
        // commits.
        EXPECT_EQ(fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT S FROM W")),
                  QVariantList{QStringLiteral("Mängel ÖÜß")});
        temp.db().executeImmediate(QStringLiteral("DROP TABLE W"));
    }
}
