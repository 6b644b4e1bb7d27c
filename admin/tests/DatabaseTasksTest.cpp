/*
 * Checks the database maintenance tasks at two levels: TDMDBTask carries out named tasks directly
 * in the calling thread, and TDMTasks runs lists of them in background threads or, in synchronous
 * mode, in the caller. Results are read through a fresh attachment, so work that was not committed
 * stays invisible and fails the test. A probe stands in for the document write-back and reports
 * the thread and attachment it was called with. The write-back factory, the synchronous switch and
 * the message handler are process-wide; tests set them before starting a run, and TearDown puts
 * them back.
 */
#include "admin/DatenDBTask.h"
#include "admin/DatenTasks.h"

#include "components/controls/ZPDBStringFields.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/TSQLThread.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/app/TCTInit.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <stdexcept>

namespace {

// The document write-back as the task thread sees it: what it was handed, in which thread, and a hook
// that runs inside the write-back.
struct WriteBackProbe
{
    // Atomic because the task thread writes these while the test thread may read them.
    std::atomic_int calls{0};
    std::atomic<qint64> attachment{0};
    std::atomic<QThread*> thread{nullptr};
    // Not protected like the fields above, so it has to be assigned before a run starts. It may
    // capture locals of the test, which must then live until the run has ended.
    std::function<void(fb::Database&)> during;
};

// A new object is made for each write-back, all sharing one probe by reference, so the probe has
// to outlive the last run.
class ProbeWriteBlob : public IWriteBlob
{
public:
    explicit ProbeWriteBlob(WriteBackProbe& probe) : m_probe(probe) {}
    void WriteBackAll(fb::Database& Database, fb::Transaction&, bool ClearLogs) override
    {
        // This check runs in whichever thread does the write-back, not necessarily the test's.
        EXPECT_TRUE(ClearLogs);
        m_probe.attachment = Database.attachmentId();
        m_probe.thread = QThread::currentThread();
        // The hook is optional; calling an empty std::function would throw. The attachment and
        // thread are stored before it, so the hook can already read them, while the call is
        // counted only after it returns.
        if (m_probe.during) m_probe.during(Database);
        ++m_probe.calls;
    }

private:
    WriteBackProbe& m_probe;
};

class DatabaseTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp.params());
        connection->DB().attach();
        RegisterDatabaseTaskClasses();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
    }
    // Undoes the global settings whether or not the test changed them, so none leaks into the next
    // test. The message handler captures this fixture and must be gone before it is destroyed.
    void TearDown() override
    {
        SetWriteBlobFactory(nullptr);
        SetBackgroundTasksSynchronous(false);
        SetMessageDlgFunction(nullptr);
        connection.reset();
    }

    void sql(const QString& statement) { temp.db().executeImmediate(statement); }
    void sql(const char* statement) { sql(QString::fromUtf8(statement)); }
    // What another user sees now.
    QVariantList committed(const QString& query)
    {
        // A new attachment per query cannot see another connection's uncommitted changes and is
        // not tied to an older snapshot.
        auto reader = temp.attachAnother();
        return fb::testing::firstColumn(*reader, query);
    }
    QVariantList committed(const char* query) { return committed(QString::fromUtf8(query)); }
    // value(0) of an empty list is an invalid QVariant, so a missing option fails the comparison
    // instead of crashing.
    QVariant option(const char* name)
    {
        return committed(s("SELECT WERT FROM OPTIONS WHERE NAME='%1'").arg(QString::fromUtf8(name))).value(0);
    }
    // Goes straight to TDMDBTask and returns when the list is done, without TDMTasks or a thread.
    // The fixed year is meant for the statements with a :JAHR parameter, such as
    // Refresh_Leistungsroute.
    void runTasks(const QStringList& names, const QString& blobData = {})
    {
        TDMDBTask task;
        task.SetWorkingYear(2026);
        task.SetBlobDatabaseName(blobData);
        task.RunTasks(names);
    }
    void probeWriteBack(WriteBackProbe& probe)
    {
        // The factory keeps a reference to the probe, so no run may still be going when the test's
        // local probe is destroyed.
        SetWriteBlobFactory([&probe] { return std::make_unique<ProbeWriteBlob>(probe); });
    }
    // Lets the queued thread ends arrive; returns once no run is left.
    static void waitForRuns(TDMTasks& tasks)
    {
        while (tasks.IsRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // Declared before the connection, so the database is destroyed after it.
    schema::testing::SchemaTestDatabase temp;
    std::unique_ptr<TDMDBConnect> connection;
    QStringList boxes;
};

// An appliance row of property 'O1' with free values; the columns not named stay null (also the status,
// whose default would count as a value for the migrations).
void insertAppliance(fb::Database& db, const char* bezeichnung, QString columns, QString values)
{
    // Adds the column with an explicit NULL unless the caller names it: "RAUCHFANG, W_BAUART"
    // becomes "RAUCHFANG, W_BAUART, ANLAGENSTATUS" and the values gain ", NULL". Both lists must
    // grow together or the INSERT fails.
    if (!columns.contains(QLatin1String("ANLAGENSTATUS"))) {
        columns = columns.isEmpty() ? s("ANLAGENSTATUS") : columns + s(", ANLAGENSTATUS");
        values = values.isEmpty() ? s("NULL") : values + s(", NULL");
    }
    // The values are pasted in as SQL, so callers pass finished literals with their quotes; only
    // the name is quoted here. The three-argument arg() replaces all places in one pass, so a
    // percent sign in a value is not taken for a placeholder.
    db.executeImmediate(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, %1) VALUES (GEN_ID(G$ID, 1), 'O1', '%2', %3)")
                            .arg(columns, QString::fromUtf8(bezeichnung), values));
}

} // namespace

TEST_F(DatabaseTasks, SectionsHoldTheStatementsWithTheirLineBreaks)
{
    TDMDBTask task;
    // The first two rows show that the name is found regardless of case, the last that an unknown
    // name yields an empty text. Line breaks and the trailing blank in DBKorrektur_1 are part of
    // the comparison.
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"RefreshIndizes", "EXECUTE PROCEDURE REFRESH_INDIZES"},
        {"refreshindizes", "EXECUTE PROCEDURE REFRESH_INDIZES"},
        {"RefreshTerminstatus", "EXECUTE PROCEDURE Refresh_Terminstatus(NULL)"},
        {"CHECK_GUTHABEN", "EXECUTE PROCEDURE CheckGuthaben"},
        {"Refresh_Objektstatus", "EXECUTE PROCEDURE Refresh_Objektstatus(NULL)"},
        {"Refresh_Leistungsroute", "EXECUTE PROCEDURE REFRESH_LEISTUNGROUTE(:JAHR)"},
        {"Reset_Mahnstufe", "UPDATE Kunde SET Mahntyp=0 where Mahntyp=2"},
        {"Korr_Rauchfangzuordnung",
         "UPDATE Feuerstaette F SET Rauchfang=NULL\r\n"
         "WHERE Not exists (Select * FROM Rauchfang R WHERE F.Rauchfang=R.Bezeichnung AND F.Objekt=R.Objekt)\r\n"
         "AND F.Rauchfang IS NOT NULL"},
        {"Refresh_Terminzuordnung", "EXECUTE PROCEDURE REFRESH_TERMINZUORDNUNG(:JAHR)"},
        {"KORR_FalscheRoute", "UPDATE Objekt SET Route=100\r\nWHERE Route IS NULL"},
        {"KORR_Bauart", "UPDATE Feuerstaette SET W_BAUART='EO' WHERE W_Bauart='EF'"},
        {"DBKorrektur_1", "UPDATE Tarif SET VonRechts='N' WHERE VonRechts<>'N' "},
        {"DBKorrektur_2",
         "UPDATE OR INSERT INTO ARCHIVDB (ID, SERVER, PFAD, DATUM, ISDB)\r\nVALUES (0, :SERVER, :PFAD, 'now', 'J')\r\n"
         "MATCHING (ID)"},
        {"Unbekannt", ""},
    };
    for (const auto& c : cases) {
        QString text = task.SectionText(QString::fromUtf8(c.name));
        // Drops at most one leading line break, so the rows above can begin with the statement
        // itself. Breaks inside the text stay and must match.
        if (text.startsWith(s("\r\n"))) text.remove(0, 2);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
    }
}

TEST_F(DatabaseTasks, EverySqlTaskRunsAgainstTheSchema)
{
    const char* const names[] = {"Refresh_Objektstatus", "RefreshIndizes",  "RefreshTerminstatus",     "CHECK_GUTHABEN",
                                 "Refresh_Leistungsroute", "Reset_Mahnstufe", "Korr_Rauchfangzuordnung",
                                 "Refresh_Terminzuordnung", "KORR_FalscheRoute", "KORR_Bauart"};
    TDMDBTask task;
    task.SetWorkingYear(2026);
    ASSERT_TRUE(task.Connect());
    for (const char* name : names) {
        EXPECT_NO_THROW(task.RunTask(QString::fromUtf8(name))) << name;
        // Ends the transaction after each task, so an error that only appears at commit is tied to
        // that task and the next one starts afresh.
        task.Transaction().commit();
    }
}

TEST_F(DatabaseTasks, PlainTasksChangeTheirRowsAndCommit)
{
    // Each task gets a row it must change and, where possible, one it must leave: K1 has dunning
    // type 2 and goes to 0, while K2 keeps 1.
    sql("INSERT INTO KUNDE (NUMMER, MAHNTYP) VALUES ('K1', '2')");
    sql("INSERT INTO KUNDE (NUMMER, MAHNTYP) VALUES ('K2', '1')");
    sql("INSERT INTO OBJEKT (ID, NUMMER, ROUTE) VALUES (1, 'O1', NULL)");
    sql("INSERT INTO OBJEKT (ID, NUMMER, ROUTE) VALUES (2, 'O2', 7)");
    sql("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (GEN_ID(G$ID, 1), 'O1', 'R1')");
    // F1 points to the chimney R1, which exists in the same property, so the link stays, and its
    // 'EF' becomes 'EO'. F2 points to R9, which does not exist, so the link is cleared while 'XX'
    // is left as it is.
    insertAppliance(temp.db(), "F1", s("RAUCHFANG, W_BAUART"), s("'R1', 'EF'"));
    insertAppliance(temp.db(), "F2", s("RAUCHFANG, W_BAUART"), s("'R9', 'XX'"));
    sql("INSERT INTO TARIF (TARIFNR, VONRECHTS) VALUES ('T1', 'J')");

    runTasks({s("Reset_Mahnstufe"), s("KORR_FalscheRoute"), s("Korr_Rauchfangzuordnung"), s("KORR_Bauart"),
              s("DBKorrektur_1")});

    EXPECT_EQ(committed("SELECT TRIM(NUMMER) || '=' || MAHNTYP FROM KUNDE ORDER BY NUMMER"),
              (QVariantList{s("K1=0"), s("K2=1")}));
    // O1 had no route and gets 100; O2 keeps 7.
    EXPECT_EQ(committed("SELECT ROUTE FROM OBJEKT ORDER BY NUMMER"), fb::testing::ints({100, 7}));
    EXPECT_EQ(committed("SELECT COALESCE(RAUCHFANG, '-') || ' ' || W_BAUART FROM FEUERSTAETTE ORDER BY BEZEICHNUNG"),
              (QVariantList{s("R1 EO"), s("- XX")}));
    // Every tariff, the base tariffs among them.
    EXPECT_EQ(committed("SELECT DISTINCT VONRECHTS FROM TARIF"), QVariantList{s("N")});
    // The correction records its own number, so the option tells how far the database has been
    // corrected.
    EXPECT_EQ(option("DBKORREKTUR"), QVariant(s("1")));
}

TEST_F(DatabaseTasks, TheSecondCorrectionRegistersTheDocumentDatabase)
{
    // "*": the ini names no findings database, the documents stay in the main database.
    const struct
    {
        const char* setting;
        const char* row;
    } cases[] = {{"server/3051:D:\\db\\blob.fdb", "server/3051|D:\\db\\blob.fdb|J"}, {"*", "||J"}};
    // Both settings run on the same database. The statement matches on ID, so the second one
    // overwrites row 0 instead of adding another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The setting is split at the first colon: "server/3051" is the server, and the path keeps
        // the colon after its drive letter.
        runTasks({s("DBKorrektur_2")}, s(c.setting));
        EXPECT_EQ(committed("SELECT COALESCE(SERVER, '') || '|' || COALESCE(PFAD, '') || '|' || ISDB FROM ARCHIVDB "
                            "WHERE ID=0"),
                  QVariantList{s(c.row)});
        EXPECT_EQ(option("DBKORREKTUR"), QVariant(s("2")));
    }
}

// The program ini of a new installation names no findings database ("*"): the documents stay in the
// main database, no file "*" is registered.
TEST_F(DatabaseTasks, WithoutAFindingsDatabaseTheSecondCorrectionRegistersNone)
{
    runTasks({s("DBKorrektur_2")}, s("*"));
    // COALESCE would show NULL as "-", so the expected "|" means that both columns hold empty text
    // rather than NULL.
    EXPECT_EQ(
        committed("SELECT COALESCE(SERVER, '-') || '|' || COALESCE(PFAD, '-') FROM ARCHIVDB WHERE ID=0"),
        QVariantList{s("|")});
    EXPECT_EQ(option("DBKORREKTUR"), QVariant(s("2")));
}

TEST_F(DatabaseTasks, AnUnknownTaskIsSkippedAndTheOthersCommit)
{
    sql("INSERT INTO KUNDE (NUMMER, MAHNTYP) VALUES ('K1', '2')");
    sql("INSERT INTO OBJEKT (ID, NUMMER, ROUTE) VALUES (1, 'O1', NULL)");
    // "korr_falscheroute_nicht" begins like a real task, so matching only the start of a name
    // would wrongly accept it. The valid task comes last to show that the unknown names do not end
    // the list.
    runTasks({s("Reset_Mahnstufe"), s("GibtEsNicht"), s("korr_falscheroute_nicht"), s("KORR_FalscheRoute")});
    EXPECT_EQ(committed("SELECT MAHNTYP FROM KUNDE"), QVariantList{s("0")});
    EXPECT_EQ(committed("SELECT ROUTE FROM OBJEKT"), fb::testing::ints({100}));
}

namespace {

// One migration on fixture rows: the rows it starts from, and what a column or an entry of the
// string-field list holds afterwards.
struct MigrationCase
{
    const char* task;
    const char* table;
    // Each entry has the form "columns|values", both parts as they go into the INSERT.
    QStringList setup;
    // An invalid QVariant stands for a column that must be NULL.
    QList<QPair<QString, QVariant>> columns;
    QList<QPair<QString, QString>> entries;
    // Kept apart from the task because the two can differ: KORRFELD_KÄRNTEN2 writes "2" under
    // KORRFELD_KÄRNTEN.
    const char* marker;
    const char* markerValue;
};

// Selects all columns of both tables, so comparing two of these texts also catches a change in a
// column that no case mentions. The fixed sort order keeps equal data equal as text.
QString rowsAsText(fb::Database& db)
{
    QStringList all;
    for (const char* q : {"SELECT * FROM FEUERSTAETTE ORDER BY BEZEICHNUNG", "SELECT * FROM RAUCHFANG ORDER BY BEZEICHNUNG"}) {
        // A new transaction for each query, so the text reflects what is committed at the time of
        // the call.
        fb::Transaction tr(db);
        tr.start();
        fb::Statement st(db, tr);
        st.prepare(QString::fromUtf8(q));
        st.execute();
        while (st.fetch()) {
            QStringList cells;
            // NULL gets its own word, since it would otherwise look the same as an empty text.
            for (const QVariant& v : st.row()) cells << (v.isNull() ? s("<null>") : v.toString());
            all << cells.join(u'|');
        }
    }
    return all.join(u'\n');
}

} // namespace

TEST_F(DatabaseTasks, MigrationsMoveTheirFieldsOnceAndWriteTheirMarker)
{
    const QString sf = s("STRINGFELD");
    // Several fields move in a chain, so the old value must be picked up before its column is
    // reused. In the first case FREI4 'x' goes to FREI10 before status '5' puts "Selche" into
    // FREI4, and FREI9 'alt9' goes to the string-field list before FREI3 'neu9' takes its place.
    // Text in STRINGFELD has the form "name:", a tab, the value and a line break.
    const MigrationCase cases[] = {
        {"KORRFELD_OOE",
         "FEUERSTAETTE",
         {s("ANLAGENSTATUS, FREI4, B01, B14, FREI14, FREI9, FREI3|'5', 'x', 'J', 'N', 'a', 'alt9', 'neu9'")},
         {{s("FREI10"), s("x")}, {s("FREI4"), s("Selche")}, {s("B08"), s("J")}, {s("ANLAGENSTATUS"), QVariant()},
          {s("WASSERGEHALT"), 1.0}, {s("B01"), QVariant()}, {s("B11"), s("N")}, {s("B14"), QVariant()},
          {s("FREI16"), s("a")}, {s("FREI14"), QVariant()}, {s("FREI9"), s("neu9")}, {s("FREI3"), QVariant()}},
         {{s("Weitere Heizsysteme"), s("5")}, {s("Lagerbehälter dicht"), s("J")},
          {s("Heizungskreislauf Anmerkung"), s("alt9")}},
         "KORRFELD_OOE",
         "1"},
        {"KORRFELD_OOE",
         "FEUERSTAETTE",
         {s("ANLAGENSTATUS, B07|'2', NULL")},
         {{s("B07"), s("J")}, {s("ANLAGENSTATUS"), QVariant()}, {s("FREI4"), QVariant()}},
         {{s("Weitere Heizsysteme"), s("2")}},
         "KORRFELD_OOE",
         "1"},
        {"KORRFELD_KÄRNTEN",
         "FEUERSTAETTE",
         {s("FREI1, FREI3, FREI4, FREI6|'J', 'abc', 'N', '3'")},
         {{s("B08"), s("J")}, {s("FREI16"), s("abc")}, {s("FREI1"), QVariant()}, {s("FREI3"), QVariant()},
          {s("FREI4"), QVariant()}, {s("FREI6"), QVariant()}},
         {{s("VBOK"), s("N")}, {s("Anzahl Abgasanlagen"), s("3")}},
         "KORRFELD_KÄRNTEN",
         "1"},
        {"KORRFELD_KÄRNTEN2",
         "FEUERSTAETTE",
         {s("B14|'J'")},
         {{s("B11"), s("J")}, {s("B14"), s("J")}},
         {},
         "KORRFELD_KÄRNTEN",
         "2"},
        {"KORRFELD_BGLD",
         "FEUERSTAETTE",
         {s("Z06, STRINGFELD|120.5, 'Typenschild ok:\tJa\r\n'")},
         {{s("B11"), s("J")}, {s("Z06"), QVariant()}, {s("WASSERGEHALT"), 1.0}},
         {{s("Nutzfläche"), s("120,5")}, {s("Typenschild ok"), s("Ja")}},
         "KORRFELD_BGLD",
         "1"},
        {"KORRFELD_STMK",
         "RAUCHFANG",
         {s("LAGEPUTZTUER, STRINGFELD|'Keller', 'AGA RÖoben:\tDachboden\r\nAGA RÖunten:\tHof\r\n'")},
         {{s("LAGEKEHRTUER"), s("Dachboden")}, {s("LAGEPUTZTUER"), s("Keller")}},
         {{s("AGA RÖoben"), s("Dachboden")}},
         "KORRFELD_STMK",
         "1"},
    };
    // The later cases cover formats and precedence. Z06 120.5 becomes the entry "120,5" with a
    // decimal comma. In the STMK case LAGEPUTZTUER already holds 'Keller' and keeps it, while
    // LAGEKEHRTUER, left NULL, receives 'Dachboden' from the list, whose entry remains.
    for (const MigrationCase& c : cases) {
        SCOPED_TRACE(c.task);
        // The cases share one database. With the earlier rows gone, value(0) below can only be the
        // row of this case.
        sql("DELETE FROM FEUERSTAETTE");
        sql("DELETE FROM RAUCHFANG");
        const QString table = QString::fromUtf8(c.table);
        for (const QString& row : c.setup) {
            // Splits at the first bar only; further bars would stay in the values.
            const QString columns = row.section(u'|', 0, 0), values = row.section(u'|', 1);
            if (table == QLatin1String("FEUERSTAETTE"))
                insertAppliance(temp.db(), "F1", columns, values);
            else
                sql(s("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, %1) VALUES (GEN_ID(G$ID, 1), 'O1', 'R1', %2)")
                        .arg(columns, values));
        }
        runTasks({QString::fromUtf8(c.task)});

        for (const auto& [column, expected] : c.columns) {
            const QVariant got = committed(s("SELECT %1 FROM %2").arg(column, table)).value(0);
            // Compares NULL separately because its text is empty and would pass for an empty
            // string. The rest is compared as text, so 1.0 also matches a column that comes back
            // as another numeric type.
            EXPECT_EQ(got.isNull(), expected.isNull()) << column.toStdString();
            if (!expected.isNull()) {
                EXPECT_EQ(got.toString(), expected.toString()) << column.toStdString();
            }
        }
        TStringFields entries;
        entries.SetText(committed(s("SELECT %1 FROM %2").arg(sf, table)).value(0).toString());
        for (const auto& [entry, expected] : c.entries)
            EXPECT_EQ(entries.GetValueText(entry), expected) << entry.toStdString();
        EXPECT_EQ(option(c.marker), QVariant(QString::fromUtf8(c.markerValue)));

        // A second run must change nothing. If the first OOE case were moved again, "Selche" would
        // travel on from FREI4 to FREI10 and overwrite the 'x' kept there.
        const QString before = rowsAsText(temp.db());
        runTasks({QString::fromUtf8(c.task)});
        EXPECT_EQ(rowsAsText(temp.db()), before);
    }
}

TEST_F(DatabaseTasks, AMigrationFailingHalfwayLeavesNoRowAndNoMarker)
{
    insertAppliance(temp.db(), "F1", s("ANLAGENSTATUS, FREI4"), s("'5', 'x'"));
    insertAppliance(temp.db(), "F2", s("ANLAGENSTATUS, FREI4"), s("'6', 'y'"));
    sql("CREATE EXCEPTION TEST_BLOCKED 'gesperrt'");
    // Lets F1 be updated but raises an error as soon as F2 is touched, so the migration breaks
    // with part of its work possibly done.
    sql("CREATE TRIGGER TEST_BLOCK_F2 FOR FEUERSTAETTE BEFORE UPDATE AS BEGIN "
        "IF (NEW.BEZEICHNUNG = 'F2') THEN EXCEPTION TEST_BLOCKED; END");
    const QString before = rowsAsText(temp.db());

    runTasks({s("KORRFELD_OOE"), s("Reset_Mahnstufe")});
    // F1 is unchanged as well, so the whole migration was rolled back and not just the row that
    // failed.
    EXPECT_EQ(rowsAsText(temp.db()), before);
    EXPECT_EQ(option("KORRFELD_OOE"), QVariant(s("2"))); // as the fresh schema has it

    // The next start picks both rows up again.
    sql("DROP TRIGGER TEST_BLOCK_F2");
    runTasks({s("KORRFELD_OOE")});
    // Status '5' gives "Selche" and '6' gives "Nicht benutzt"; the failed attempt left both rows
    // ready for this run.
    EXPECT_EQ(committed("SELECT FREI4 FROM FEUERSTAETTE ORDER BY BEZEICHNUNG"),
              (QVariantList{s("Selche"), s("Nicht benutzt")}));
    EXPECT_EQ(option("KORRFELD_OOE"), QVariant(s("1")));
}

TEST_F(DatabaseTasks, WithoutWriteBackTheDocumentTaskDoesNothing)
{
    sql("INSERT INTO KUNDE (NUMMER, MAHNTYP) VALUES ('K1', '2')");
    // No factory is installed here, so Rewrite_Blobs has nothing to call. The task after it shows
    // that this neither raises an error that stops the list nor prevents the commit.
    runTasks({s("Rewrite_Blobs"), s("Reset_Mahnstufe")});
    EXPECT_EQ(committed("SELECT MAHNTYP FROM KUNDE"), QVariantList{s("0")});
}

// --- the runner

TEST_F(DatabaseTasks, AListRunsInOneThreadOnOneConnectionCommittingEachTask)
{
    sql("CREATE TABLE TASK_LOG (VERBINDUNG INTEGER, OBJEKT VARCHAR(10))");
    // Replaces the schema's procedure with one that only notes the connection it runs on, so this
    // can be compared with the attachment the write-back saw.
    sql("CREATE OR ALTER PROCEDURE Refresh_Objektstatus (OBJEKT VARCHAR(10)) AS BEGIN "
        "INSERT INTO TASK_LOG VALUES (CURRENT_CONNECTION, :OBJEKT); END");
    WriteBackProbe probe;
    // -1 would mean that the hook never ran, and 0 that the first task was not yet committed.
    std::atomic_int seenBeforeWriteBack{-1};
    // Runs in the task thread between the two tasks and looks through a separate attachment, so it
    // finds the row only if the first task has already been committed.
    probe.during = [&](fb::Database&) {
        seenBeforeWriteBack = committed("SELECT COUNT(*) FROM TASK_LOG").value(0).toInt();
    };
    probeWriteBack(probe);

    TDMTasks tasks;
    tasks.RunTasks({s("Refresh_Objektstatus"), s("Rewrite_Blobs")});
    // Still 1 even if the thread is already done: a run leaves the count when its queued end is
    // delivered, and that needs the event loop in waitForRuns.
    EXPECT_EQ(tasks.RunningCount(), 1);
    waitForRuns(tasks);

    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(seenBeforeWriteBack, 1);
    EXPECT_NE(probe.thread.load(), QThread::currentThread());
    const QVariantList log = committed("SELECT VERBINDUNG FROM TASK_LOG");
    ASSERT_EQ(log.size(), 1);
    // The procedure and the write-back used the same connection, and the next check shows that it
    // is not the program's main one.
    EXPECT_EQ(log.value(0).toLongLong(), probe.attachment.load());
    EXPECT_NE(probe.attachment.load(), connection->DB().attachmentId());
}

TEST_F(DatabaseTasks, TwoRunsGoAtTheSameTimeOnTwoConnections)
{
    WriteBackProbe probe;
    // Each run waits here for the other. If the runner worked through them one after another, the
    // first would never get past the barrier and the test would hang instead of failing.
    std::barrier<> meeting(2);
    std::atomic<qint64> first{0};
    probe.during = [&](fb::Database& db) {
        qint64 none = 0;
        // Stores an id only while first is still 0, so the second run to arrive does not overwrite
        // it. A failed exchange writes the current value into none, which is why that is a new
        // local on each call.
        first.compare_exchange_strong(none, db.attachmentId());
        // Both runs must be inside their write-back at once to get past this point.
        meeting.arrive_and_wait();
    };
    probeWriteBack(probe);

    TDMTasks tasks;
    tasks.RunTask(s("Rewrite_Blobs"));
    tasks.RunTask(s("Rewrite_Blobs"));
    EXPECT_EQ(tasks.RunningCount(), 2);
    EXPECT_TRUE(tasks.IsRunning());
    waitForRuns(tasks);

    EXPECT_FALSE(tasks.IsRunning());
    EXPECT_EQ(probe.calls, 2);
    EXPECT_NE(first.load(), probe.attachment.load());
}

TEST_F(DatabaseTasks, SynchronousModeRunsInTheCallingThread)
{
    // What the program ini's "HINTERGRUNDTASKS=nein" switches on.
    SetBackgroundTasksSynchronous(true);
    sql("INSERT INTO KUNDE (NUMMER, MAHNTYP) VALUES ('K1', '2')");
    WriteBackProbe probe;
    TDMTasks tasks;
    // Starts as true, so the false expected below can only come from the hook.
    bool runningDuring = true;
    // IsRunning() counts background runs only, so it is false even in the middle of a synchronous
    // one.
    probe.during = [&](fb::Database&) { runningDuring = tasks.IsRunning(); };
    probeWriteBack(probe);

    // The list has finished when this returns, so no waitForRuns is needed before the checks.
    tasks.RunTasks({s("Reset_Mahnstufe"), s("Rewrite_Blobs")});
    EXPECT_EQ(probe.thread.load(), QThread::currentThread());
    EXPECT_FALSE(runningDuring);
    EXPECT_FALSE(tasks.IsRunning());
    EXPECT_EQ(committed("SELECT MAHNTYP FROM KUNDE"), QVariantList{s("0")});
}

TEST_F(DatabaseTasks, AfterStopNothingRunsAndNothingIsSaid)
{
    sql("INSERT INTO KUNDE (NUMMER, MAHNTYP) VALUES ('K1', '2')");
    TDMTasks tasks;
    // Stop is lasting: the request after it is dropped, and so is the one made after switching to
    // synchronous mode.
    tasks.Stop();
    tasks.RunTask(s("Reset_Mahnstufe"));
    // A synchronous run would be complete on return, so its effect could not slip past the check
    // of the table.
    SetBackgroundTasksSynchronous(true);
    tasks.RunTask(s("Reset_Mahnstufe"));
    EXPECT_FALSE(tasks.IsRunning());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(committed("SELECT MAHNTYP FROM KUNDE"), QVariantList{s("2")});
}

TEST_F(DatabaseTasks, ARunThatCannotBeMadeIsReported)
{
    // Makes the creation of the task module fail, before any task can run.
    TSQLThread::SetModuleFactory([]() -> std::unique_ptr<TSQLTaskModule> { throw std::runtime_error("kein Modul"); });
    TDMTasks tasks;
    tasks.RunTask(s("Reset_Mahnstufe"));
    // Registers the real classes again before the checks, since the factory is static and would
    // otherwise keep throwing after this test.
    RegisterDatabaseTaskClasses();
    // The failure is already dealt with when RunTask returns: nothing is left running, and exactly
    // one message is shown.
    EXPECT_FALSE(tasks.IsRunning());
    EXPECT_EQ(boxes, QStringList{s("Fehler in der Ausführung der Datenbanktasks!")});
}

TEST_F(DatabaseTasks, TheQueueEntryOfTheLowerLibrariesReachesTheRunner)
{
    SetBackgroundTasksSynchronous(true);
    sql("INSERT INTO KUNDE (NUMMER, MAHNTYP) VALUES ('K1', '2')");
    TDMTasks tasks;
    // Constructing a runner also makes it the global one. RunDatabaseTasks takes no runner
    // argument, so this is the link it depends on.
    ASSERT_EQ(TDMTasks::Global(), &tasks);
    RunDatabaseTasks({s("Reset_Mahnstufe")});
    EXPECT_EQ(committed("SELECT MAHNTYP FROM KUNDE"), QVariantList{s("0")});
}

TEST_F(DatabaseTasks, TheContainerMakesTheRunnerByName)
{
    // No parent is passed, so the unique_ptr is the only owner and deletes the runner at the end
    // of the test.
    std::unique_ptr<QObject> made(CreateStartupClass(s("TDMTasks"), nullptr));
    auto* tasks = qobject_cast<TDMTasks*>(made.get());
    // Stops here if the name gave no object or one of another class; otherwise the last check
    // could pass by comparing two null pointers.
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(TDMTasks::Global(), tasks);
}
