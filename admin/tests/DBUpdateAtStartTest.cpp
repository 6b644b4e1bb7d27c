/*
 * Drives the update run that TDMCheckDBUpdate performs entirely in its constructor: a test sets
 * DB_VERSION in a scratch main database, writes script files into a temporary folder and then
 * constructs the object. Every script made by logScript inserts its own file name into UPD_LOG, so
 * the log tables of the main and the findings database show which scripts really ran, where and in
 * what order. Message boxes go to a handler that records the text and replies from a queue, so the
 * queue has to be filled before the constructor is called. Backups are judged by restoring them
 * and reading the old state.
 */
#include "admin/DatenCheckDBUpdate.h"

#include "admin/DatenBackupRestore.h"
#include "admin/FormCheckDBVersion.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/ipc/WindowMessages.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

namespace {

// An application folder with update scripts that write their names into a log table of the database
// they run on, a main database and a findings database.
class DBUpdateAtStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The same table is made in both databases, so one script text works in either, and the
        // database a row lands in tells which connection ran the script.
        main.db().executeImmediate(s("CREATE TABLE UPD_LOG (N INTEGER, NAME VARCHAR(30))"));
        // Starts from an empty table, so that runRows() reports only what the run under test
        // registers.
        main.db().executeImmediate(s("DELETE FROM ANWENDER_AKTIV"));
        blob.db().executeImmediate(s("CREATE TABLE UPD_LOG (N INTEGER, NAME VARCHAR(30))"));
        QDir().mkpath(dir.filePath(s("app")));
        QDir().mkpath(dir.filePath(s("sicherung")));
        // The handler captures this fixture, so it may stay installed only as long as the fixture
        // lives; TearDown takes it out again.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            if (answers.empty())
                return int(mrOk);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    // Without this, a message box shown by a later test would write into a destroyed fixture.
    void TearDown() override { SetMessageDlgFunction(nullptr); }

    // Changes the existing option row. If the schema held no DB_VERSION row, the UPDATE would
    // match nothing and raise no error, and the test would run with the wrong version.
    void setVersion(const char* version)
    {
        main.db().executeImmediate(
            s("UPDATE OPTIONS SET WERT='%1' WHERE NAME='DB_VERSION'").arg(QString::fromLatin1(version)));
    }
    // The file is closed when f leaves scope, so the text is on disk before an update reads it. A
    // failed ASSERT here leaves only this helper; the test itself goes on.
    void logScript(const char* name, const char* extra = "")
    {
        QFile f(dir.filePath(s("app/")) + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // N is worked out when the script runs, not when it is written: in an empty log the first
        // script gets 1, the next 2. ORDER BY N therefore gives the run order within one database.
        f.write(QByteArray("INSERT INTO UPD_LOG (N, NAME) VALUES ((SELECT COUNT(*) FROM UPD_LOG) + 1, '") + name +
                "');\n" + extra);
    }
    // The main database goes in as the open connection, the findings database only as a file path.
    // Main points into the fixture, so the context must not outlive it. With 3.7.0 required, a
    // database at 3.5.2 has the steps 5, 6 and 7 ahead of it.
    TDBUpdateContext context()
    {
        TDBUpdateContext c;
        c.Main = &main.db();
        c.BlobFile = blob.path();
        c.ScriptFolder = dir.filePath(s("app/"));
        c.BackupFolder = dir.filePath(s("sicherung"));
        c.RequiredVersion = s("3.7.0");
        return c;
    }
    // Gives one text per registration: the name, then 'offen' while OFFTIME is NULL and 'zu' once
    // it is set. A finished update run thus reads "DBUPDATE zu".
    QVariantList runRows()
    {
        return fb::testing::firstColumn(main.db(), s("SELECT TRIM(TRIM(NAME) || ' ' || IIF(OFFTIME IS NULL, 'offen', 'zu')) FROM ANWENDER_AKTIV"));
    }

    // Restores a backup with the command-line tool into a new file and reads the version and the log
    // rows it holds.
    QVariantList restoredWithGbak(const QString& backup, const char* sql)
    {
        // completeBaseName drops only the last suffix, so the dots of the version survive and
        // "ruvexa_3.5.2_<stamp>.fbk" becomes "ruvexa_3.5.2_<stamp>.fdb". The main and the findings
        // backup therefore get separate targets, which matters because gbak -c creates a new
        // database and does not overwrite one.
        const QString target = dir.filePath(QFileInfo(backup).completeBaseName() + s(".fdb"));
        QProcess gbak;
        gbak.start(s("gbak"), {s("-c"), s("-user"), main.params().user, backup, target});
        // Waits up to two minutes. These are EXPECTs, so after a failure the code still goes on to
        // attach, and that error then follows the gbak message.
        EXPECT_TRUE(gbak.waitForFinished(120000));
        EXPECT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
        // Copies the main connection's parameters and changes only the file, so the restored copy
        // is opened with the same user and settings.
        fb::ConnectionParams params = main.params();
        params.database = target;
        fb::Database back(params);
        back.attach();
        return fb::testing::firstColumn(back, QString::fromLatin1(sql));
    }
    // The backups in the backup folder, by file name.
    QStringList backupFiles() { return QDir(dir.filePath(s("sicherung"))).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    schema::testing::SchemaTestDatabase main;
    // The file name counts: the backup of this database is expected to begin with "blobdata_".
    schema::testing::SchemaTestDatabase blob{s("blobdata.fdb")};
    QStringList boxes;
    std::deque<int> answers; // of the questions, in order; OK when none is left
};

// Joins both facts into one value because firstColumn reads a single column: "3.5.2 0" is the old
// version with no script logged. RDB$DATABASE has exactly one row, so the query returns one row
// too.
const char* const versionAndLog =
    "SELECT (SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION') || ' ' || (SELECT COUNT(*) FROM UPD_LOG) "
    "FROM RDB$DATABASE";
const QString updateFailed =
    s("Beim Update sind Fehler aufgetreten!\r\nBitte starten Sie den Computer neu und versuchen Sie es nochmal.");
const QString blobUpdateFailed = s("Beim Update der Blobdata-Datenbank sind Fehler aufgetreten!\r\nBitte starten Sie "
                                   "den Computer neu und versuchen Sie es nochmal.");
const QString inUseRefusal = s("Update kann nicht durchgeführt werden !\r\n\r\nDie Datenbank wird gerade "
                               "verwendet. Schließen Sie Ruvexa und Berigo auf ALLEN Computern!");

} // namespace

TEST(DBUpdateSteps, StepNamesFollowTheDatabaseVersion)
{
    struct Case
    {
        int step;
        const char* name;
    };
    // With 3.7.0 required, step 7 gets the full name "3_7_0", while steps 5 and 6 get two parts.
    // The last case is a database far below 3.0: (2003005 - 3000000) / 1000 is -996995 / 1000,
    // which C++ truncates toward zero to -996, and the sign stays in the name.
    for (const Case& c : {Case{5, "3_5"}, Case{6, "3_6"}, Case{7, "3_7_0"},
                          Case{(2003005 - 3000000) / 1000, "3_-996"}}) {
        EXPECT_EQ(TDMCheckDBUpdate::StepName(c.step, s("3.7.0")), QString::fromLatin1(c.name));
    }
}

TEST_F(DBUpdateAtStart, RunsThePendingScriptsInOrderAfterABackup)
{
    setVersion("3.5.2");
    logScript("Update_3_5.sql");
    logScript("Zusatz_3_5.sql");
    logScript("Update_3_6.sql");
    logScript("UPDBlobdata_3_6.sql");
    // The last step's script raises DB_VERSION itself; the update is expected to publish the value
    // it finds afterwards.
    logScript("Update_3_7_0.sql", "UPDATE OPTIONS SET WERT='3.7.0' WHERE NAME='DB_VERSION';\n");
    // Belongs to a step below 3.5.2, so it must be left alone although the file is there.
    logScript("Update_3_4.sql");

    TDMCheckDBUpdate update(context());

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // RanScripts keeps the scripts of both databases in one sequence, five names here. The log
    // tables split them: four rows in the main database and one in the findings database.
    EXPECT_EQ(update.RanScripts, (QStringList{s("Update_3_5.sql"), s("Zusatz_3_5.sql"), s("Update_3_6.sql"),
                                              s("UPDBlobdata_3_6.sql"), s("Update_3_7_0.sql")}));
    EXPECT_TRUE(main.db().isAttached()) << "the main connection is open again";
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT NAME FROM UPD_LOG ORDER BY N")),
              (QVariantList{s("Update_3_5.sql"), s("Zusatz_3_5.sql"), s("Update_3_6.sql"), s("Update_3_7_0.sql")}));
    EXPECT_EQ(fb::testing::firstColumn(blob.db(), s("SELECT NAME FROM UPD_LOG")), QVariantList{s("UPDBlobdata_3_6.sql")});
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'")),
              QVariantList{s("3.7.0")});
    // The run registered itself for its duration and has signed off again.
    EXPECT_EQ(runRows(), QVariantList{s("DBUPDATE zu")});
    EXPECT_EQ(GetOptionStr(75), s("3.7.0")) << "the new version is published";

    // One copy of each database, taken before its first script; the main one holds the old version.
    ASSERT_EQ(update.Backups.size(), 2);
    EXPECT_TRUE(QFileInfo(update.Backups[0]).fileName().startsWith(s("ruvexa_3.5.2_")));
    EXPECT_TRUE(QFileInfo(update.Backups[1]).fileName().startsWith(s("blobdata_3.5.2_")));
    TDMBackupRestore restore;
    const QString restored = dir.filePath(s("zurueck.fdb"));
    // An ASSERT, because attaching below makes no sense without the restored file.
    ASSERT_TRUE(restore.Restore(restored, update.Backups[0], false));
    fb::ConnectionParams params = main.params();
    params.database = restored;
    fb::Database back(params);
    back.attach();
    // The live database already says 3.7.0 at this point, so 3.5.2 together with an empty log
    // proves that the copy was taken before the first script.
    EXPECT_EQ(fb::testing::firstColumn(back, s("SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'")), QVariantList{s("3.5.2")});
    EXPECT_EQ(fb::testing::firstColumn(back, s("SELECT COUNT(*) FROM UPD_LOG")), QVariantList{0});
}

TEST_F(DBUpdateAtStart, AMissingStepStopsWithTheGermanError)
{
    setVersion("3.5.2");
    logScript("Update_3_5.sql");
    logScript("Update_3_7_0.sql");
    TDMCheckDBUpdate update(context());
    // Update_3_6.sql is listed although no such file exists, so RanScripts holds the scripts that
    // were attempted. Only UPD_LOG tells which were executed.
    EXPECT_EQ(update.RanScripts, (QStringList{s("Update_3_5.sql"), s("Update_3_6.sql")}));
    // The first box names the file that could not be read, the second is the general failure text.
    // Update_3_7_0.sql is not tried after that.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].endsWith(s("Datei: ") + dir.filePath(s("app/Update_3_6.sql")))) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], s("Beim Update sind Fehler aufgetreten!\r\nBitte starten Sie den Computer neu und versuchen "
                          "Sie es nochmal."));
    // The step that succeeded stays committed; a later failure does not take it back.
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT NAME FROM UPD_LOG")), QVariantList{s("Update_3_5.sql")});
    // The registration is closed after a failed run as well.
    EXPECT_EQ(runRows(), QVariantList{s("DBUPDATE zu")});
}

TEST_F(DBUpdateAtStart, ARecentDatabaseOnlyRegistersAPatchRunOrNothing)
{
    struct Case
    {
        const char* version;
        QVariantList runs;
    };
    // 3.7.0 equals the required version, so a run is registered even though no patch script lies
    // in the folder. 3.8.0 is newer, and then nothing is registered at all.
    for (const Case& c : {Case{"3.7.0", QVariantList{s("DBUPDATE zu")}}, Case{"3.8.0", QVariantList{}}}) {
        SCOPED_TRACE(c.version);
        // Both cases share one database; the row of the first would otherwise show up in the
        // second.
        main.db().executeImmediate(s("DELETE FROM ANWENDER_AKTIV"));
        setVersion(c.version);
        TDMCheckDBUpdate update(context());
        EXPECT_TRUE(update.RanScripts.isEmpty());
        EXPECT_TRUE(update.Backups.isEmpty());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(runRows(), c.runs);
    }
}

// The task server hears of the update before the scripts run: message 57 with the configuration index.
// It listens in a thread of its own, as it would in its own program, since the notice waits for it.
TEST_F(DBUpdateAtStart, TheTaskServerHearsOfTheUpdate)
{
    // A private runtime folder: a task server (or this test) running at the same time for another
    // checkout of the program must not hear this notice, nor this listener theirs.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Set before the window listens and before the update sends, so that both ends work with the
    // same folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Puts the variable back in its destructor, so this also happens when an ASSERT leaves the
    // test early. qgetenv returns an empty value for an unset variable, and such a value is turned
    // back into "unset".
    struct Restore {
        QByteArray value;
        ~Restore() { value.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", value); }
    } restore{oldRuntime};

    QThread server;
    server.start();
    // Made without a parent, since Qt does not move an object that has one to another thread. It
    // is deleted by hand further down.
    auto* window = new MessageWindow(s("RuvexaTaskSrv"));
    // Written in the server thread and read in the test thread, hence atomic. Starting at -1 keeps
    // "nothing received" apart from a real index of 0.
    std::atomic<qint64> code{-1}, index{-1};
    std::atomic<int> notices{0};
    window->setHandler([&](const QString& message, qint64 wParam, qint64 lParam) -> qint64 {
        if (message == s("RuvexaMessage")) {
            code = wParam;
            index = lParam;
            ++notices;
        }
        return 0;
    });
    // moveToThread has to be called from the thread the object lives in at that moment, so the
    // handler is set first and listening starts only after the move.
    window->moveToThread(&server);
    bool listening = false;
    // Runs listen() in the server thread and waits for it, so the flag is settled when it is read.
    // The same call type would deadlock if the window still belonged to this thread.
    QMetaObject::invokeMethod(window, [&] { listening = window->listen(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    setVersion("3.6.5");
    logScript("Update_3_6.sql");
    logScript("Update_3_7_0.sql", "UPDATE OPTIONS SET WERT='3.7.0' WHERE NAME='DB_VERSION';\n");
    TDMCheckDBUpdate update(context());
    EXPECT_EQ(update.RanScripts, (QStringList{s("Update_3_6.sql"), s("Update_3_7_0.sql")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // The window is deleted in its own thread while that event loop still runs. After quit()
    // nobody would serve the queued call and this line would wait forever. It also comes before
    // the checks, so the handler can no longer touch the locals it captured.
    QMetaObject::invokeMethod(window, [window] { delete window; }, Qt::BlockingQueuedConnection);
    server.quit();
    // A QThread must not be destroyed while it is running.
    server.wait();
    // One notice for the whole run, although two scripts were executed.
    EXPECT_EQ(notices.load(), 1);
    EXPECT_EQ(code.load(), 57);
    EXPECT_EQ(index.load(), GetConfigIndex());
}

// The copies are taken before the first "Update_" script and before the first "UPDBlobdata_" script,
// named by the database, its old version and a date-time stamp, and a plain gbak restores each to the
// state before the scripts.
TEST_F(DBUpdateAtStart, TheBackupsBeforeTheScriptsRestoreWithGbakToTheOldState)
{
    setVersion("3.5.2");
    logScript("Update_3_5.sql");
    logScript("Update_3_6.sql");
    logScript("UPDBlobdata_3_6.sql");
    logScript("Update_3_7_0.sql", "UPDATE OPTIONS SET WERT='3.7.0' WHERE NAME='DB_VERSION';\n");
    TDMCheckDBUpdate update(context());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    const QStringList files = backupFiles();
    ASSERT_EQ(files.size(), 2) << files.join(u'|').toStdString();
    // The stamp has the form ddMMyyyyhhmmss, which is 2+2+4+2+2+2 = 14 digits.
    const QRegularExpression rule(s("^(blobdata|ruvexa)_3\\.5\\.2_\\d{14}\\.fbk$"));
    for (const QString& file : files)
        EXPECT_TRUE(rule.match(file).hasMatch()) << file.toStdString();
    const QString folder = dir.filePath(s("sicherung")) + u'/';
    // backupFiles() sorts by name, so files[0] is the blobdata copy and files[1] the ruvexa copy,
    // while Backups keeps the order in which they were made.
    EXPECT_EQ(update.Backups, (QStringList{folder + files[1], folder + files[0]})) << "the main database first";
    EXPECT_EQ(restoredWithGbak(folder + files[1], versionAndLog), QVariantList{s("3.5.2 0")});
    EXPECT_EQ(restoredWithGbak(folder + files[0], "SELECT COUNT(*) FROM UPD_LOG"), QVariantList{0});
    // Three scripts logged in the main database; the findings script left its row in the other
    // one.
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s(versionAndLog)), QVariantList{s("3.7.0 3")});
}

TEST_F(DBUpdateAtStart, ThePatchScriptRunsAfterABackup)
{
    setVersion("3.7.0");
    // The database already has the required version, so no step is pending. The patch script alone
    // is enough to cause a backup, and only of the main database.
    logScript("UPDPatch_3_7_9.sql");
    TDMCheckDBUpdate update(context());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(update.RanScripts, QStringList{s("UPDPatch_3_7_9.sql")});
    const QStringList files = backupFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(s("^ruvexa_3\\.7\\.0_\\d{14}\\.fbk$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    EXPECT_EQ(restoredWithGbak(dir.filePath(s("sicherung/")) + files[0], versionAndLog), QVariantList{s("3.7.0 0")});
    EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT NAME FROM UPD_LOG")), QVariantList{s("UPDPatch_3_7_9.sql")});
}

// Backup names are stamped to the second: a name already taken (a run a moment before) gets a number
// instead of failing the backup.
TEST_F(DBUpdateAtStart, ABackupNameAlreadyTakenGetsANumber)
{
    setVersion("3.7.0");
    logScript("UPDPatch_3_7_9.sql");
    QStringList taken;
    const QDateTime now = QDateTime::currentDateTime();
    // Takes the name for the current second and for each of the next 30, since the stamp the
    // update will choose is not known here. If now is 12:00:00, the names up to 12:00:30 are
    // occupied, so the clash is certain as long as the backup starts within that time.
    for (int second = 0; second <= 30; ++second) {
        const QString name = s("ruvexa_3.7.0_") + now.addSecs(second).toString(s("ddMMyyyyhhmmss")) + s(".fbk");
        QFile file(dir.filePath(s("sicherung/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        taken << name;
    }
    TDMCheckDBUpdate update(context());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(update.RanScripts, QStringList{s("UPDPatch_3_7_9.sql")});
    ASSERT_EQ(update.Backups.size(), 1);
    const QFileInfo made(update.Backups[0]);
    EXPECT_FALSE(taken.contains(made.fileName()));
    // The first free number is 2 and it follows the stamp, before the suffix.
    EXPECT_TRUE(QRegularExpression(s("^ruvexa_3\\.7\\.0_\\d{14}_2\\.fbk$")).match(made.fileName()).hasMatch())
        << made.fileName().toStdString();
    // The files made above are empty, so a size above zero shows that the backup was written to
    // the new name.
    EXPECT_GT(made.size(), 0);
}

// A backup that cannot be made (no backup folder) asks whether to go on; No fails the step, Yes runs
// it without a copy.
TEST_F(DBUpdateAtStart, AFailedBackupAsksAndNoFailsTheStep)
{
    const QString question = TFOCheckDBVersion::BackupFailedQuestion();
    ASSERT_TRUE(question.startsWith(s("Backup konnte nicht durchgeführt werden\r\n")));
    struct Case
    {
        const char* version;
        std::deque<int> answers;
        QStringList ran;
        QStringList boxes;
        QVariantList mainLog;
    };
    // The question comes once for each database, not for each script: three scripts with two Yes
    // answers give two questions. Yes followed by No runs the main script of step 6 without a
    // copy, then stops at the findings database with that database's own failure text, so
    // Update_3_7_0.sql is not reached.
    const Case cases[] = {
        {"3.6.0", {mrNo}, {}, {question, updateFailed}, {}},
        {"3.6.0", {mrYes, mrNo}, {s("Update_3_6.sql")}, {question, question, blobUpdateFailed}, {s("Update_3_6.sql")}},
        {"3.6.0",
         {mrYes, mrYes},
         {s("Update_3_6.sql"), s("UPDBlobdata_3_6.sql"), s("Update_3_7_0.sql")},
         {question, question},
         {s("Update_3_6.sql"), s("Update_3_7_0.sql")}},
        {"3.7.0", {mrNo}, {}, {question, updateFailed}, {}},
        {"3.7.0", {mrYes}, {s("UPDPatch_3_7_9.sql")}, {question}, {s("UPDPatch_3_7_9.sql")}},
    };
    logScript("Update_3_6.sql");
    logScript("UPDBlobdata_3_6.sql");
    logScript("Update_3_7_0.sql");
    // Also present in the 3.6.0 cases, where it must not appear among the scripts run; only the
    // 3.7.0 cases use it.
    logScript("UPDPatch_3_7_9.sql");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " answers " + std::to_string(c.answers.size()));
        main.db().executeImmediate(s("DELETE FROM UPD_LOG"));
        setVersion(c.version);
        boxes.clear();
        answers = c.answers;
        TDBUpdateContext missingFolder = context();
        // SetUp does not create this folder, so no backup can be written into it.
        missingFolder.BackupFolder = dir.filePath(s("fehlt"));
        TDMCheckDBUpdate update(missingFolder);
        EXPECT_EQ(update.RanScripts, c.ran);
        // An unexpected extra question would be answered with mrOk from the empty queue, but it
        // would still be noticed here as one box too many.
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_TRUE(update.Backups.isEmpty());
        EXPECT_EQ(fb::testing::firstColumn(main.db(), s("SELECT NAME FROM UPD_LOG ORDER BY N")), c.mainLog);
    }
}

// The in-use check must not count the program itself: every connection of this thread to the main
// database closes for the run and comes back afterwards with its transaction and statements. A
// connection of another thread stands for someone else and makes the check refuse.
TEST_F(DBUpdateAtStart, TheInUseCheckCountsOnlyOthers)
{
    setVersion("3.6.5");
    logScript("Update_3_6.sql");
    logScript("Update_3_7_0.sql", "UPDATE OPTIONS SET WERT='3.7.0' WHERE NAME='DB_VERSION';\n");
    // Opened in the test's own thread, so it counts as the program itself. Declaring the
    // connection, then the transaction, then the statement makes them go away in the opposite
    // order.
    std::unique_ptr<fb::Database> module = main.attachAnother();
    fb::Transaction moduleWork(*module);
    fb::Statement count(*module, moduleWork);
    count.prepare(s("SELECT COUNT(*) FROM UPD_LOG WHERE NAME LIKE :PREFIX"));
    count.setParam(s("PREFIX"), s("Update%"));
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt(), 0);
    // Ends the result set but keeps the statement prepared, so the second execute() below tests
    // whether it survives the reconnect.
    count.close();

    TDMCheckDBUpdate update(context());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(update.RanScripts, (QStringList{s("Update_3_6.sql"), s("Update_3_7_0.sql")}));
    ASSERT_TRUE(module->isAttached()) << "the module's connection is back";
    EXPECT_TRUE(moduleWork.isActive());
    count.execute();
    ASSERT_TRUE(count.fetch());
    // The parameter is not set again, so the count of 2 shows that 'Update%' was kept too and
    // matches the rows of both scripts.
    EXPECT_EQ(count.value(0).toInt(), 2) << "the statement prepared before runs on the new attachment";

    // Someone else: an attachment this run cannot close.
    setVersion("3.6.5");
    std::unique_ptr<fb::Database> other;
    // The attachment is opened in a short-lived thread and outlives it. join() makes sure it
    // exists before the next update looks for other users.
    std::thread([&] { other = main.attachAnother(); }).join();
    boxes.clear();
    TDMCheckDBUpdate refused(context());
    // As with a missing file, the refused script is listed without having been executed.
    EXPECT_EQ(refused.RanScripts, QStringList{s("Update_3_6.sql")});
    EXPECT_EQ(boxes, (QStringList{inUseRefusal, updateFailed}));
    // The refusal leaves the other user's connection untouched.
    EXPECT_TRUE(other->isAttached());
}
