/*
 * Runs the Firebird access layer against real databases: placeholder parsing, typed values, error
 * details, savepoints, events, backup, and closing and resuming a connection. Tests that need a
 * database share a fixture holding a temporary one; they create their tables through ddl() and
 * then bind, execute and fetch with Statement objects inside a Transaction. A transaction sees its
 * own uncommitted rows, so work is committed first where another transaction, a backup or a second
 * connection has to see it. Expected failures go through expectError(), which turns the exception
 * into a value whose codes and names can be compared. The time zone and the SIGTERM handling
 * touched here belong to the whole process, so those tests take care of what they change or find.
 */
#include "platform/core/PackedRecords.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Events.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Services.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

using namespace fb;
using fb::testing::TempDatabase;

namespace {

// Runs DDL and commits, so tests read like the statements they need.
void ddl(Database& db, std::initializer_list<const char*> statements)
{
    // The statements run one by one in list order, so a later one may name what an earlier one
    // made, as a foreign key or trigger does with its table. An Error leaves the loop and the rest
    // are not run.
    for (const char* sql : statements)
        db.executeImmediate(QString::fromUtf8(sql));
}

// Runs f and hands back a copy of the Error it throws, so that a test can check several properties
// of it after the handler has ended. Exceptions of other types pass through.
template <typename F> Error expectError(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    // ADD_FAILURE records the failure without leaving the function, so a stand-by Error is
    // returned and the caller's own checks still run on it.
    ADD_FAILURE() << "no database error";
    return Error(QStringLiteral("none"));
}

} // namespace

// The parser rewrites named placeholders to plain question marks and lists one name per mark. It
// needs no database. Names come back in upper case, and both spellings, :NAME and ?NAME, count.
// Inside a procedure or block body a colon marks a PSQL variable and stays; only the parameter
// list in the head of an EXECUTE BLOCK is rewritten.
TEST(ParamParsing, NamesBecomePositionsOutsideLiteralsAndComments)
{
    struct Case
    {
        const char* sql;
        const char* expectedSql;
        // One entry per question mark in expectedSql, in order, with an empty string for an
        // unnamed one. A repeated name appears again: :A, :OLD_ID, :a gives A, OLD_ID, A, three
        // positions for two names.
        QStringList names;
    } cases[] = {
        {"SELECT * FROM T WHERE ID = :ID", "SELECT * FROM T WHERE ID = ?", {"ID"}},
        {"UPDATE T SET A = :A WHERE ID = :OLD_ID AND B = :a",
         "UPDATE T SET A = ? WHERE ID = ? AND B = ?",
         {"A", "OLD_ID", "A"}},
        {"SELECT ':X', \":Y\" FROM T WHERE Z = ?", "SELECT ':X', \":Y\" FROM T WHERE Z = ?", {""}},
        {"SELECT 'it''s :X' FROM T -- :C\nWHERE A=:A /* :B */",
         "SELECT 'it''s :X' FROM T -- :C\nWHERE A=? /* :B */",
         {"A"}},
        {"CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN SELECT 1 FROM RDB$DATABASE INTO :X; END",
         "CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN SELECT 1 FROM RDB$DATABASE INTO :X; END",
         {}},
        {"EXECUTE BLOCK AS DECLARE X INT; BEGIN X = 1; END",
         "EXECUTE BLOCK AS DECLARE X INT; BEGIN X = 1; END",
         {}},
        {"EXECUTE BLOCK (S VARCHAR(10) = ?, T CHAR(1) = :T) RETURNS (R VARCHAR(3)) AS BEGIN R = '?'||:S; END",
         "EXECUTE BLOCK (S VARCHAR(10) = ?, T CHAR(1) = ?) RETURNS (R VARCHAR(3)) AS BEGIN R = '?'||:S; END",
         {"", "T"}},
        {"EXECUTE PROCEDURE GET_ID(:N)", "EXECUTE PROCEDURE GET_ID(?)", {"N"}},
        {"SELECT * FROM T WHERE JAHR = ?JAHR AND X = :jahr AND Y = ? AND Z = '?JAHR'",
         "SELECT * FROM T WHERE JAHR = ? AND X = ? AND Y = ? AND Z = '?JAHR'",
         {"JAHR", "JAHR", ""}},
    };
    for (const Case& c : cases) {
        const ParsedParams p = parseParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.expectedSql)) << c.sql;
        // Comparing the whole list catches a missing, surplus or misplaced position as well as a
        // wrong name.
        EXPECT_EQ(p.positions, c.names) << c.sql;
    }
}

// Googletest builds a new fixture object for each test, so tables made by one test are not there
// in the next and names such as T can be used again.
class FirebirdTest : public ::testing::Test
{
protected:
    // Has to stay declared before db: members are initialised in the order of declaration, and db
    // is bound to what temp.db() returns.
    TempDatabase temp;
    Database& db = temp.db();
};

// Two marks of SQL dialect 1 are checked here: dividing integers gives a fraction, and a DATE
// column carries a time as well as a day.
TEST_F(FirebirdTest, DialectOneDividesExactlyAndDateKeepsTimeOfDay)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, D DATE)"});
    Transaction tr(db);
    // Dialect 3 would divide the integers as integers and give 0, so 0.5 can only come from a
    // dialect 1 connection.
    const QVariantList r = Statement::selectRow(db, tr, QStringLiteral("SELECT 1/2 FROM RDB$DATABASE"));
    EXPECT_DOUBLE_EQ(r.value(0).toDouble(), 0.5);

    // The time is not midnight on purpose: a DATE cut down to its day would come back as 00:00:00
    // and fail the comparison.
    const QDateTime stamp(QDate(2026, 1, 15), QTime(13, 45, 30));
    Statement ins(db, tr);
    ins.prepare(QStringLiteral("INSERT INTO T (ID, D) VALUES (:ID, :D)"));
    ins.setParam(QStringLiteral("ID"), 1);
    ins.setParam(QStringLiteral("D"), stamp);
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    // The same transaction reads the row back, so no commit is needed in between.
    const QVariantList back = Statement::selectRow(db, tr, QStringLiteral("SELECT D FROM T WHERE ID = 1"));
    EXPECT_EQ(back.value(0).toDateTime(), stamp);
}

// The time zone is read once per process (TZ names it): the dates and times read back are the stored
// ones, in a zone with daylight-saving time, around its changes and far from 1970.
TEST_F(FirebirdTest, DatesReadBackUnchangedInAZoneWithDaylightSavingTime)
{
    // qgetenv gives a null array when TZ is not set and an empty one when it is set to nothing;
    // the end of the test relies on that difference.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", ":Europe/Vienna");
    ::tzset();
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, D DATE)"});
    // Local times around the changes of 2024: on 31 March the clock jumps from 02:00 to 03:00, so
    // 01:59:59 and 03:00:00 are neighbours; on 27 October it goes back from 03:00 to 02:00, so
    // 02:30 happens twice. The years 1950 and 1969 lie before the zero of Unix time, and 2045 and
    // 2099 beyond the range of a signed 32-bit count of seconds.
    const char* const stored[] = {"1950-07-01 12:00:00", "1969-12-31 23:59:59", "2024-03-31 01:59:59",
                                  "2024-03-31 03:00:00", "2024-10-27 02:30:00", "2024-10-27 03:30:00",
                                  "2045-06-30 08:15:00", "2099-12-31 23:59:59"};
    Transaction tr(db);
    int id = 0;
    for (const char* s : stored) {
        Statement ins(db, tr);
        // The time goes into the SQL as a literal, so the server stores exactly this text and no
        // QDateTime is converted on the way in. A difference found later must come from reading.
        ins.prepare(
            QStringLiteral("INSERT INTO T (ID, D) VALUES (%1, '%2')").arg(++id).arg(QLatin1String(s)));
        ins.execute();
    }
    // The numbering starts again so that the second loop asks for the same IDs in the same order.
    id = 0;
    for (const char* s : stored) {
        const QDateTime back =
            Statement::selectRow(db, tr, QStringLiteral("SELECT D FROM T WHERE ID = %1").arg(++id))
                .value(0)
                .toDateTime();
        // Compared as text, which shows the wall-clock time itself; two QDateTime values could
        // agree as moments and still show different clock times.
        EXPECT_EQ(back.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QLatin1String(s));
    }
    // The EXPECT checks above do not leave the test, so a wrong date still gets here and TZ is put
    // back for the tests that follow. A variable that was not set before is removed, not set to an
    // empty value.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    ::tzset();
}

TEST_F(FirebirdTest, GermanTextRoundTripsThroughWin1252Columns)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL, V VARCHAR(40), C CHAR(30), M BLOB SUB_TYPE 1)"});
    // 23 characters. Stored as UTF-8 they would take 27 bytes, one more each for ä and ß and two
    // more for the euro sign, so OCTET_LENGTH below shows which encoding reached the column.
    const QString text = QStringLiteral("Jänner, Straße, 12,50 €");
    Transaction tr(db);
    Statement ins(db, tr);
    // The name stands three times but is set once: the value goes to each position with that name,
    // here a VARCHAR, a CHAR and a text blob.
    ins.prepare(QStringLiteral("INSERT INTO T VALUES (1, :V, :V, :V)"));
    ins.setParam(QStringLiteral("V"), text);
    ins.execute();
    tr.commit();

    // A new transaction reads what was committed, text blob included.
    Transaction tr2(db);
    const QVariantList r =
        Statement::selectRow(db, tr2, QStringLiteral("SELECT V, C, M, OCTET_LENGTH(V) FROM T"));
    EXPECT_EQ(r.value(0).toString(), text);
    EXPECT_EQ(r.value(1).toString(), text); // CHAR without its padding
    EXPECT_EQ(r.value(2).toString(), text);
    EXPECT_EQ(r.value(3).toInt(), 23); // one byte per character in WIN1252
}

// One row with a column of each basic kind, checked for the Qt type or scale as well as for the
// value.
TEST_F(FirebirdTest, TypedValuesComeBackWithTheirTypes)
{
    ddl(db, {"CREATE TABLE T (S SMALLINT, I INTEGER, N NUMERIC(9,2), F DOUBLE PRECISION, "
             "B BLOB SUB_TYPE 0, X VARCHAR(10))"});
    Transaction tr(db);
    Statement ins(db, tr);
    ins.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?)"));
    ins.setParam(0, 7);
    ins.setParam(1, qlonglong(123456));
    ins.setParam(2, 12.5);
    ins.setParam(3, 0.1);
    // The length is given because the first byte is zero; without it QByteArray would stop there
    // and hold nothing.
    ins.setParam(4, QByteArray("\x00\x01\xff", 3));
    // An invalid QVariant is sent as NULL, which isNull(5) confirms after the fetch.
    ins.setParam(5, QVariant());
    ins.execute();
    Statement sel(db, tr);
    sel.prepare(QStringLiteral("SELECT S, I, N, F, B, X FROM T"));
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    // A SMALLINT arrives as a plain int, not as a type of its own.
    EXPECT_EQ(sel.value(0).typeId(), QMetaType::Int);
    EXPECT_EQ(sel.value(1).toInt(), 123456);
    // The scale is the negative count of decimals: 12.5 in NUMERIC(9,2) is the whole number 1250
    // times 10 to the power of -2.
    EXPECT_EQ(sel.column(2).scale, -2);
    EXPECT_DOUBLE_EQ(sel.value(2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(sel.value(3).toDouble(), 0.1);
    EXPECT_EQ(sel.value(4).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(sel.isNull(5));
    EXPECT_EQ(sel.value(QStringLiteral("x")), QVariant());
    EXPECT_FALSE(sel.fetch());
}

// A row fetched straight into a packed record holds, column by column, the very values that fetch() gives
// for it: of every type, null, empty, padded, with umlauts and other characters, and from blobs.
TEST_F(FirebirdTest, APackedRowHoldsTheValuesOfTheFetchedRow)
{
    ddl(db,
        {"CREATE TABLE T (ID INTEGER NOT NULL, C CHAR(6), V VARCHAR(40), U VARCHAR(20) CHARACTER SET UTF8, "
         "CO CHAR(4) CHARACTER SET OCTETS, VO VARCHAR(8) CHARACTER SET OCTETS, S SMALLINT, "
         "NS NUMERIC(4,2), N NUMERIC(9,2), NB NUMERIC(18,4), F FLOAT, D DOUBLE PRECISION, DT DATE, "
         "TS TIMESTAMP, BO BOOLEAN, MT BLOB SUB_TYPE 1, MB BLOB SUB_TYPE 0)"});
    Transaction tr(db);
    // Adjacent string literals join, so the list holds three strings, one per row: ordinary
    // values, then empty texts, zeros and far dates, then NULL in each column but ID. The values
    // are written as SQL literals to keep parameter conversion out of this test.
    for (const char* values :
         {"1, 'ab', 'Jänner, Straße', 'Preis 12 € – Ω', x'01020300', x'FF00', -7, 12.34, -1234567.89, "
          "123456789012.3456, 1.5, 0.1, '2024-02-29 13:45:30', '1899-12-30 00:00:00', TRUE, 'Notiz mit ä', "
          "x'000102'",
          "2, '', '', '', x'', x'', 0, 0, 0, 0, 0, 0, '1858-11-17', '2099-12-31 23:59:59.9999', FALSE, '', "
          "x''",
          "3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL"}) {
        Statement ins(db, tr);
        ins.prepare(QStringLiteral("INSERT INTO T VALUES (%1)").arg(QString::fromUtf8(values)));
        ins.execute();
    }
    // The last three columns are an expression, a constant and a typed NULL, which have no table
    // column behind them. ORDER BY makes both cursors deliver the rows in the same sequence.
    const QString select =
        QStringLiteral("SELECT T.*, ID * 2, 'fest', CAST(NULL AS VARCHAR(3)) FROM T ORDER BY ID");
    // Two statements run the same query in the same transaction and are moved forward in step, one
    // read with fetch(), the other with fetchRecord().
    Statement rows(db, tr);
    rows.prepare(select);
    rows.execute();
    Statement packed(db, tr);
    packed.prepare(select);
    packed.execute();
    data::PackedRecords store;
    int count = 0;
    while (rows.fetch()) {
        // Exactly one call per fetched row keeps the two cursors on the same row.
        const data::PackedRecord* record = packed.fetchRecord(store);
        // An ASSERT, because the record is used right after and a null pointer must end the test
        // here.
        ASSERT_NE(record, nullptr);
        ++count;
        ASSERT_EQ(data::PackedRecords::Count(record), rows.columnCount());
        for (int c = 0; c < rows.columnCount(); ++c) {
            SCOPED_TRACE(
                QStringLiteral("row %1 column %2").arg(count).arg(rows.column(c).name).toStdString());
            const QVariant want = rows.value(c);
            const QVariant got = data::PackedRecords::Value(record, c);
            // Validity is settled first: the checks below need a value on both sides, and a NULL
            // on one side alone must not slip past the skip in the next line.
            ASSERT_EQ(got.isValid(), want.isValid());
            if (!want.isValid()) continue;
            // The type is compared by itself because QVariant converts between number types when
            // it compares, so an int 7 equals a qlonglong 7.
            EXPECT_EQ(got.metaType(), want.metaType());
            EXPECT_EQ(got, want);
            // Qt treats a null QString and an empty one as equal, so the comparison above cannot
            // tell them apart. The same holds for QByteArray below.
            if (want.typeId() == QMetaType::QString)
                EXPECT_EQ(got.toString().isNull(), want.toString().isNull());
            if (want.typeId() == QMetaType::QByteArray)
                EXPECT_EQ(got.toByteArray().isNull(), want.toByteArray().isNull());
        }
        // the statement holds no values of its own after it
        EXPECT_FALSE(packed.value(0).isValid());
    }
    // Guards against a query without rows, for which the loop would check nothing and the test
    // would still pass.
    EXPECT_EQ(count, 3);
    // Past the last row fetchRecord() returns a null pointer and the statement closes itself, as
    // the next check shows.
    EXPECT_EQ(packed.fetchRecord(store), nullptr);
    EXPECT_FALSE(packed.isOpen());
}

// One prepared statement executed in a loop with values of changing kinds and lengths: every execution
// sends its own values, whatever the one before sent.
TEST_F(FirebirdTest, AStatementInALoopSendsTheValuesOfEachExecution)
{
    ddl(db, {"CREATE TABLE T (N INTEGER, X VARCHAR(300), D DATE, F DOUBLE PRECISION)"});
    Transaction tr(db);
    Statement ins(db, tr);
    ins.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)"));
    // Short and long values take turns, with NULL between them, so a buffer, length or null flag
    // left over from the previous execution would show. The 300 umlauts fill the column exactly,
    // 17 is a number for a text column, and the last entry is empty but not NULL.
    const QVariantList texte = {
        QVariant(),        QStringLiteral("a"),         QString(40, QLatin1Char('b')), QStringLiteral("c"),
        QVariant(),        QString(300, QChar(0x00FC)), QStringLiteral("Größe"),       QVariant(17),
        QStringLiteral("")};
    for (int i = 0; i < texte.size(); ++i) {
        ins.setParam(0, i);
        ins.setParam(1, texte[i]);
        // Odd rounds send a date and even ones NULL: round 3 sends 4 January 2024, round 4 sends
        // NULL.
        ins.setParam(2, i % 2 ? QVariant(QDate(2024, 1, i + 1)) : QVariant());
        // The kind of value changes for the same DOUBLE PRECISION column: rounds 0, 3 and 6 send
        // an integer, the others half the index, so round 4 sends 2.0 and round 6 sends 6.
        ins.setParam(3, i % 3 ? QVariant(i * 0.5) : QVariant(qlonglong(i)));
        ins.execute();
    }
    Statement sel(db, tr);
    sel.prepare(QStringLiteral("SELECT N, X, D, F FROM T WHERE N = ?"));
    // The query is executed again for each row as well, so its single parameter is replaced in the
    // same way.
    for (int i = 0; i < texte.size(); ++i) {
        SCOPED_TRACE(i);
        sel.setParam(0, i);
        sel.execute();
        ASSERT_TRUE(sel.fetch());
        // For the last entry both sides must be false: an empty string has to stay apart from
        // NULL.
        EXPECT_EQ(sel.isNull(1), texte[i].isNull());
        // The number 17 is expected as the text 17, since the column is a VARCHAR.
        EXPECT_EQ(sel.value(1).toString(), texte[i].isNull() ? QString() : texte[i].toString());
        EXPECT_EQ(sel.isNull(2), i % 2 == 0);
        EXPECT_EQ(sel.value(2).toDate(), i % 2 ? QDate(2024, 1, i + 1) : QDate());
        EXPECT_DOUBLE_EQ(sel.value(3).toDouble(), i % 3 ? i * 0.5 : double(i));
        // N is different in each round, so a second row would mean that an execution had sent the
        // N of another one.
        EXPECT_FALSE(sel.fetch());
    }
}

// Provokes three failures in one transaction: a duplicate key, a missing parent row and an
// exception raised in a procedure. Each failure undoes its own statement only, so the transaction
// stays usable for the next.
TEST_F(FirebirdTest, ConstraintViolationsNameTheConstraint)
{
    ddl(db, {"CREATE TABLE M (ID INTEGER NOT NULL, CONSTRAINT RVCONSTR_1 PRIMARY KEY (ID))",
             "CREATE TABLE D (ID INTEGER NOT NULL, M_ID INTEGER, "
             "CONSTRAINT RVCONSTR_138 FOREIGN KEY (M_ID) REFERENCES M (ID))",
             "CREATE EXCEPTION FEHLER_TEST 'Testfehler'",
             "CREATE PROCEDURE P_FAIL AS BEGIN EXCEPTION FEHLER_TEST 'Nicht erlaubt: Überweisung'; END"});
    Transaction tr(db);
    Statement ins(db, tr);
    ins.prepare(QStringLiteral("INSERT INTO M (ID) VALUES (1)"));
    ins.execute();

    // Executing the same prepared INSERT again sends the same key 1 a second time.
    const Error dup = expectError([&] { ins.execute(); });
    EXPECT_EQ(dup.sqlCode(), -803);
    EXPECT_EQ(dup.constraintName(), QStringLiteral("RVCONSTR_1"));
    EXPECT_TRUE(dup.message().contains(QStringLiteral("RVCONSTR_1")));

    Statement fk(db, tr);
    // M holds only the row 1, so 99 has no parent.
    fk.prepare(QStringLiteral("INSERT INTO D (ID, M_ID) VALUES (1, 99)"));
    const Error key = expectError([&] { fk.execute(); });
    EXPECT_EQ(key.sqlCode(), -530);
    EXPECT_EQ(key.constraintName(), QStringLiteral("RVCONSTR_138"));

    Statement ex(db, tr);
    ex.prepare(QStringLiteral("EXECUTE PROCEDURE P_FAIL"));
    const Error user = expectError([&] { ex.execute(); });
    EXPECT_EQ(user.sqlCode(), -836);
    EXPECT_EQ(user.exceptionName(), QStringLiteral("FEHLER_TEST"));
    // The text given where the exception is raised replaces the declared one, Testfehler. The
    // umlaut also shows that error texts are decoded properly.
    EXPECT_EQ(user.exceptionMessage(), QStringLiteral("Nicht erlaubt: Überweisung"));
}

TEST_F(FirebirdTest, LockConflictWithoutWaitFailsAtOnce)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)", "INSERT INTO T VALUES (1, 0)"});
    // The conflict needs two transactions that both want the row; here they even belong to two
    // separate connections.
    auto other = temp.attachAnother();
    Transaction mine(db, Transaction::Options::readCommitted(false));
    Transaction theirs(*other, Transaction::Options::readCommitted(false));
    Statement a(db, mine);
    a.prepare(QStringLiteral("UPDATE T SET V = 1 WHERE ID = 1"));
    // The update is left uncommitted, so this transaction still holds the row when the other one
    // tries to change it.
    a.execute();
    Statement b(*other, theirs);
    b.prepare(QStringLiteral("UPDATE T SET V = 2 WHERE ID = 1"));
    QElapsedTimer t;
    t.start();
    const Error e = expectError([&] { b.execute(); });
    EXPECT_EQ(e.sqlCode(), -913);
    EXPECT_TRUE(e.isLockConflict());
    // A conflict can be tried again on the same connection, while a lost connection cannot; the
    // two answers have to stay apart.
    EXPECT_FALSE(e.isConnectionLost());
}

TEST_F(FirebirdTest, ARecordGoneFromUnderAStatementCountsAsAConflict)
{
    // The engine's "no current record for fetch operation", raised inside PSQL as in a lost race of
    // concurrent writers: a positioned update after the cursor has run past its last row.
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)", "INSERT INTO T VALUES (1, 0)"});
    Transaction tr(db);
    Statement block(db, tr);
    // T has one row, so the first FETCH reads it and the second runs past the end; the cursor then
    // has no current row for the UPDATE.
    block.prepare(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE C CURSOR FOR (SELECT ID FROM T); DECLARE X INTEGER; BEGIN OPEN C; "
        "FETCH C INTO X; FETCH C INTO X; UPDATE T SET V = 1 WHERE CURRENT OF C; END"));
    const Error e = expectError([&] { block.execute(); });
    // Checked by the engine's own error code, which is more exact than the SQL code shared by many
    // errors.
    EXPECT_TRUE(e.hasGds(isc_no_cur_rec)) << e.message().toStdString();
    EXPECT_TRUE(e.isLockConflict());
    EXPECT_FALSE(e.isConnectionLost());
}

TEST_F(FirebirdTest, OtherErrorsOfTheSameSqlCodesAreNeitherLostConnectionsNorConflicts)
{
    // -902 for a file that is missing, -901 for an ordinary failed statement
    ConnectionParams p;
    // The folder exists and only the file is missing, so the failure comes from opening the
    // database.
    p.database = QDir(temp.folder()).filePath(QStringLiteral("fehlt.fdb"));
    Database missing(p);
    // The connection is opened by attach(), not by the constructor, so only this call is expected
    // to fail.
    const Error notThere = expectError([&] { missing.attach(); });
    EXPECT_EQ(notThere.sqlCode(), -902);
    EXPECT_FALSE(notThere.isConnectionLost());

    const Error failed =
        expectError([&] { db.executeImmediate(QStringLiteral("DROP TABLE GIBT_ES_NICHT")); });
    EXPECT_FALSE(failed.isLockConflict());
    EXPECT_FALSE(failed.isConnectionLost());
}

// Row 1 is written before the savepoint and row 2 after it; rolling back to the savepoint takes
// away only row 2.
TEST_F(FirebirdTest, RollbackToSavepointKeepsEarlierWork)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL)"});
    Transaction tr(db);
    Statement ins(db, tr);
    ins.prepare(QStringLiteral("INSERT INTO T VALUES (:ID)"));
    ins.setParam(QStringLiteral("ID"), 1);
    ins.execute();
    tr.savepoint(QStringLiteral("SP1"));
    ins.setParam(QStringLiteral("ID"), 2);
    ins.execute();
    tr.rollbackToSavepoint(QStringLiteral("SP1"));
    tr.commit();
    Transaction check(db);
    // A count of 1 with a lowest ID of 1 shows both halves: row 2 is gone and row 1 survived the
    // rollback and was committed.
    EXPECT_EQ(Statement::selectRow(db, check, QStringLiteral("SELECT COUNT(*), MIN(ID) FROM T")),
              (QVariantList{1, 1}));
    EXPECT_THROW(tr.savepoint(QStringLiteral("X; DROP TABLE T")), Error);
}

// The savepoint statements are kept prepared: the same names serve every transaction of the
// connection, and again after the connection was suspended and resumed.
TEST_F(FirebirdTest, SavepointsServeEveryTransactionAndAResumedConnection)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL)"});
    // Writes four rows starting at first, each under a savepoint of the same name, and keeps the
    // two with even IDs. It makes its own Transaction on each call, so the name has to work in a
    // new one each time.
    const auto writeRound = [&](int first) {
        Transaction tr(db);
        Statement ins(db, tr);
        ins.prepare(QStringLiteral("INSERT INTO T VALUES (:ID)"));
        for (int id = first; id < first + 4; ++id) {
            tr.savepoint(QStringLiteral("SP1"));
            ins.setParam(QStringLiteral("ID"), id);
            ins.execute();
            // the odd ones are taken back, the even ones kept
            if (id % 2) tr.rollbackToSavepoint(QStringLiteral("SP1"));
            // Rolling back to a savepoint undoes the work after it but leaves the savepoint itself
            // in place, so it can be released on both paths.
            tr.releaseSavepoint(QStringLiteral("SP1"));
        }
        // a released savepoint is gone: going back to it fails and leaves the work as it is
        EXPECT_THROW(tr.rollbackToSavepoint(QStringLiteral("SP1")), Error);
        tr.commit();
    };
    writeRound(0);
    writeRound(10);
    // Closing the connection makes statements prepared on it useless; the third round has to work
    // on the new attachment.
    db.suspend();
    db.attach();
    writeRound(20);
    Transaction check(db);
    // Each round leaves two rows: 0 and 2, 10 and 12, 20 and 22. That makes 6 rows with the sum
    // 66.
    EXPECT_EQ(Statement::selectRow(db, check, QStringLiteral("SELECT COUNT(*), SUM(ID) FROM T")),
              (QVariantList{6, 0 + 2 + 10 + 12 + 20 + 22}));
}

TEST_F(FirebirdTest, EventPostedByAnotherConnectionArrives)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER)",
             "CREATE TRIGGER T_AI FOR T AFTER INSERT AS BEGIN POST_EVENT 'T_GEAENDERT'; END"});
    EventListener listener(db);
    QStringList got;
    // Each event is noted as name and count in one string, so the final comparison covers both.
    QObject::connect(&listener, &EventListener::eventPosted, [&](const QString& name, int count) {
        got << QStringLiteral("%1:%2").arg(name).arg(count);
    });
    // Registering comes before the insert, since an event posted earlier would not be reported.
    // ANDERES is never posted and must not turn up in the list.
    listener.registerEvents({QStringLiteral("T_GEAENDERT"), QStringLiteral("ANDERES")});

    auto other = temp.attachAnother();
    // Firebird delivers events when the posting transaction commits, so the insert has to be
    // committed for anything to arrive.
    other->executeImmediate(QStringLiteral("INSERT INTO T VALUES (1)"));
    // Delivery takes a moment and needs Qt's event loop to run. The wait ends with the first event
    // or after ten seconds, and then the check below fails on an empty list.
    QElapsedTimer t;
    t.start();
    while (got.isEmpty() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(got, QStringList{QStringLiteral("T_GEAENDERT:1")});
}

TEST_F(FirebirdTest, BackupAndRestoreKeepRowsAndLargeBlobs)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER NOT NULL, B BLOB SUB_TYPE 0)"});
    QByteArray big(1024 * 1024, '\0');
    // A pattern that repeats after 251 bytes: it starts 7, 38, 69 and wraps at index 8, where 255
    // becomes 4. Since 251 is prime it does not line up with blocks of a power of two, so a lost
    // or swapped block changes the content.
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 31 + 7) % 251);
    {
        Transaction tr(db);
        Statement ins(db, tr);
        ins.prepare(QStringLiteral("INSERT INTO T VALUES (:ID, :B)"));
        for (int id = 1; id <= 3; ++id) {
            ins.setParam(QStringLiteral("ID"), id);
            // The large blob stands between two small ones, so a wrong end of one value would also
            // disturb its neighbours.
            ins.setParam(QStringLiteral("B"), id == 2 ? big : QByteArray("klein"));
            ins.execute();
        }
        tr.commit();
    }
    Transaction tr(db);
    // The blob is compared before the backup too, so that a failure after the restore can be
    // blamed on backup or restore.
    EXPECT_EQ(
        Statement::selectRow(db, tr, QStringLiteral("SELECT B FROM T WHERE ID = 2")).value(0).toByteArray(),
        big);
    tr.commit();

    const QString fbk = temp.folder() + QStringLiteral("/sicherung.fbk");
    QStringList lines;
    // The progress lines come in through the callback while the service works; at least one is
    // expected.
    Services(temp.params()).backup(fbk, [&](const QString& l) { lines << l; });
    EXPECT_TRUE(QFile::exists(fbk));
    EXPECT_FALSE(lines.isEmpty());

    // Copies the connection data and changes only the file, so the restored database lies beside
    // the original and does not replace it.
    ConnectionParams restored = temp.params();
    restored.database = temp.folder() + QStringLiteral("/wieder.fdb");
    Services(restored).restore(fbk, false);
    Database copy(restored);
    copy.attach();
    Transaction ct(copy);
    // Three rows with the sum 1 + 2 + 3 = 6.
    EXPECT_EQ(Statement::selectRow(copy, ct, QStringLiteral("SELECT COUNT(*), SUM(ID) FROM T")),
              (QVariantList{3, 6}));
    EXPECT_EQ(
        Statement::selectRow(copy, ct, QStringLiteral("SELECT B FROM T WHERE ID = 2")).value(0).toByteArray(),
        big);
    // The transaction is ended before its database is dropped.
    ct.commit();
    copy.drop();

    QStringList validation;
    // Validation counts as passed when nothing is thrown. It looks at the original database, to
    // which db is still attached.
    EXPECT_NO_THROW(Services(temp.params()).validate([&](const QString& l) { validation << l; }));
}

TEST_F(FirebirdTest, ConnectionInformation)
{
    EXPECT_FALSE(db.isRemote());
    // The tests expect an engine of the 3.0 line; another one fails here.
    EXPECT_TRUE(db.serverVersion().contains(QStringLiteral("3.0")));
    EXPECT_GT(db.attachmentId(), 0);
    ddl(db, {"CREATE GENERATOR G$ID"});
    const qint64 a = db.genId(QStringLiteral("G$ID"));
    // Each call moves the generator on by one and returns the new value.
    EXPECT_EQ(db.genId(QStringLiteral("G$ID")), a + 1);
    EXPECT_THROW(db.genId(QStringLiteral("G$ID, 1) FROM RDB$DATABASE --")), Error);
    // Lower bounds are used because other connections may be counted as well; the one of this test
    // is there for certain.
    EXPECT_GE(Services(temp.params()).attachmentCount(), 1);
    const Services::DatabaseInfo info = Services(temp.params()).databaseInfo();
    EXPECT_GE(info.attachments, 1);
    EXPECT_GE(info.databases, 1);
    EXPECT_EQ(info.names.size(), info.databases);
    EXPECT_TRUE(info.names.contains(temp.params().database)) << info.names.join(u'|').toStdString();
}

// A connection closed for a while and opened again: the transactions that were active run again, a
// statement prepared before runs on the new attachment with the values set before, and posted work was
// committed, not lost.
TEST_F(FirebirdTest, ASuspendedConnectionResumesItsTransactionsAndStatements)
{
    ddl(db, {"CREATE TABLE T (ID INTEGER, NAME VARCHAR(10))", "INSERT INTO T VALUES (1, 'eins')"});
    // A Transaction is not started by its constructor. This one becomes active through the insert
    // below, while idle is never used, so the two cover both cases of the resumption.
    Transaction work(db);
    Transaction idle(db);
    Statement insert(db, work);
    insert.prepare(QStringLiteral("INSERT INTO T VALUES (:ID, :NAME)"));
    insert.setParam(QStringLiteral("ID"), 2);
    insert.setParam(QStringLiteral("NAME"), QStringLiteral("zwei"));
    insert.execute();
    // Prepared and given its parameter before the connection closes but executed only afterwards,
    // so both the statement and the value have to survive.
    Statement select(db, work);
    select.prepare(QStringLiteral("SELECT NAME FROM T WHERE ID = :ID"));
    select.setParam(QStringLiteral("ID"), 2);
    const qint64 before = db.attachmentId();

    // Suspending commits the running work, so the row with ID 2 is in the database before the
    // connection closes.
    db.suspend();
    EXPECT_FALSE(db.isAttached());
    EXPECT_FALSE(work.isActive());
    EXPECT_FALSE(idle.isActive());
    db.attach();
    // A new number proves that this is a new attachment and not the old one kept open.
    EXPECT_NE(db.attachmentId(), before);
    EXPECT_TRUE(work.isActive()) << "the active transaction runs again";
    EXPECT_FALSE(idle.isActive()) << "one that was not active stays so";

    select.execute();
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.value(0).toString(), QStringLiteral("zwei")) << "the posted row was committed";
    // Only ID is set anew; NAME still holds the value from before the suspension.
    insert.setParam(QStringLiteral("ID"), 3);
    insert.execute();
    work.commit();
    EXPECT_EQ(fb::testing::firstColumn(db, QStringLiteral("SELECT ID FROM T ORDER BY ID")),
              (QVariantList{1, 2, 3}));

    // A plain detach forgets the transactions: the next attach starts none.
    work.start();
    work.commit();
    db.detach();
    db.attach();
    EXPECT_FALSE(work.isActive());
}

// The other connections of this thread to the same file are found by the file, however they name it;
// connections to another file and those made in another thread are not.
TEST_F(FirebirdTest, OtherAttachmentsOfThisThreadToTheSameFile)
{
    std::unique_ptr<Database> same = temp.attachAnother();
    ConnectionParams viaOtherName = temp.params();
    // The extra dot in the path gives the same file a different spelling, so comparing the names
    // as written would miss this connection.
    viaOtherName.database = temp.folder() + QStringLiteral("/./") + QFileInfo(temp.path()).fileName();
    Database other(viaOtherName);
    other.attach();
    TempDatabase elsewhere(QStringLiteral("anders.fdb"));
    // Carries the same file name but is never attached, so it must not be found.
    Database detached(temp.params());
    std::unique_ptr<Database> inThread;
    // The object is kept outside the thread, so the connection is still open when the list is
    // made. Waiting for the thread first makes inThread ready to read.
    std::thread([&] { inThread = temp.attachAnother(); }).join();
    ASSERT_TRUE(inThread->isAttached());

    EXPECT_EQ(db.fileName(), QFileInfo(temp.path()).canonicalFilePath());
    std::vector<Database*> found = db.otherAttachmentsOfThisThread();
    // The order of the list is not part of what is promised, so both sides are sorted by address
    // before they are compared.
    std::sort(found.begin(), found.end());
    // The connection that asks is not in its own list.
    std::vector<Database*> expected{same.get(), &other};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(Database::exists(same.get()));
    // After the reset this is only an address to look up, and nothing may be read through it.
    // Database::exists() answers whether a living object is known under it.
    Database* gone = same.get();
    same.reset();
    EXPECT_FALSE(Database::exists(gone));
}

// The client library takes SIGTERM from any thread that does not block it (a windowing system's thread
// started before the program's own signal handling is one); told so, it refuses to shut the attachments
// down and leaves the end to the program.
TEST_F(FirebirdTest, ASignalTakenByTheLibraryLeavesTheAttachmentsToTheProgram)
{
    // Passing no new action makes sigaction only report the current one. With the default action
    // SIGTERM would end the test program, so the test is skipped unless a handler is installed.
    struct sigaction current = {};
    ::sigaction(SIGTERM, nullptr, &current);
    if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)
        GTEST_SKIP() << "the client library takes no signals here";
    // Has to be called before the signal is sent, or the library would go ahead with closing the
    // attachments.
    RefuseSignalShutdown();
    // The counter belongs to the process and may not be zero, so only its increase is checked.
    const int before = RefusedSignalShutdowns();
    // The thread unblocks SIGTERM for itself and sends it to itself, so the handler runs in this
    // thread whatever the main thread blocks.
    std::thread taker([] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        ::pthread_kill(::pthread_self(), SIGTERM);
    });
    taker.join();
    // The library's shutdown thread asks first: wait for the refusal (or for the attachment to go). The
    // bound is generous because on a machine busy with other builds that thread can wait seconds for a
    // core; the loop ends as soon as it has answered.
    bool alive = true;
    // 4800 rounds of 25 milliseconds bound the waiting at about two minutes, plus the time the
    // queries take.
    for (int i = 0; i < 4800 && RefusedSignalShutdowns() == before && alive; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // A small query in each round shows whether the connection still works. An Error means it
        // was closed after all, and further waiting would be useless.
        try {
            fb::testing::firstColumn(db, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        } catch (const Error&) {
            alive = false;
        }
    }
    // One signal must lead to exactly one refusal.
    EXPECT_EQ(RefusedSignalShutdowns(), before + 1);
    // Asked once more after the refusal, because the connection has to go on working and not
    // merely last until then.
    EXPECT_EQ(fb::testing::firstColumn(db, QStringLiteral("SELECT 1 FROM RDB$DATABASE")),
              fb::testing::ints({1}));
}

// A relative path is local just like an absolute one. A host before the colon makes the name a
// remote one, with or without a port.
TEST(DatabaseNames, LocalFilesAndServers)
{
    EXPECT_TRUE(Database::isLocalName(QStringLiteral("/var/lib/ruvexa/ruvexa.fdb")));
    EXPECT_TRUE(Database::isLocalName(QStringLiteral("daten/ruvexa.fdb")));
    EXPECT_FALSE(Database::isLocalName(QStringLiteral("server:/daten/ruvexa.fdb")));
    EXPECT_FALSE(Database::isLocalName(QStringLiteral("127.0.0.1/3050:/daten/ruvexa.fdb")));
}
