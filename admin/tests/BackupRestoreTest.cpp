/*
 * Runs TDMBackupRestore against a real Firebird database and checks its results from outside:
 * restored rows are counted by isql in its own process, file rights by stat, archives by unzip and
 * 7z. The fixture fills a source database with known row counts, and module() feeds the progress
 * lines of the module into a list that the tests search. Where gbak would be started, a substitute
 * shell backend records the call or lets it fail. Tests that change process-wide state (umask,
 * environment, shell backend) put it back, and those that need the source database free detach the
 * fixture's connection first and attach it again at the end.
 */
#include "admin/DatenBackupRestore.h"
#include "components/files/ZPZipper.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Services.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/shell/Shell.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Rows of a table as isql, a program of its own, counts them in a database file.
int isqlCount(const QString& database, const QString& table)
{
    // Returns -2 if isql cannot be started and -1, with a test failure that shows the output, if
    // no count is found. The channels are merged so that an error message of isql lands in that
    // output too.
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {"-q", "-user", "SYSDBA", database});
    if (!isql.waitForStarted(-1)) return -2;
    // The marker makes the number findable among isql's headings. The pattern below wants digits
    // directly after the equals sign, so "ANZAHL=3" gives 3 while the text of the statement itself
    // could not match.
    isql.write(QStringLiteral("SELECT 'ANZAHL=' || COUNT(*) FROM %1;\nQUIT;\n").arg(table).toUtf8());
    // End of input lets isql finish even if it did not act on QUIT; the wait below has no time
    // limit.
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const QString output = QString::fromUtf8(isql.readAll());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("ANZAHL=(\\d+)")).match(output);
    if (!m.hasMatch()) ADD_FAILURE() << output.toStdString();
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}


// A database with rows in the update tables and in the options.
class BackupRestoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    schema::testing::SchemaTestDatabase source;
    // Progress lines in the form "kind text", from each module that module() made. They pile up
    // over a test, so a test that asserts on silence or on one particular run clears them first.
    QStringList lines;

    void SetUp() override
    {
        // Rows that the schema brings along would spoil the counts, so the three tables are
        // emptied and filled anew: 3 updates, 1 user update and 4 options.
        sql("DELETE FROM ANWENDER_UPDATES");
        sql("DELETE FROM UPDATES");
        sql("DELETE FROM OPTIONS");
        // Both places of %1 take the same number, so i = 2 inserts ID 2, NR 2 and version 3.8.2.
        for (int i = 1; i <= 3; ++i)
            sql(QStringLiteral("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (%1, %1, '3.8.%1')").arg(i));
        sql("INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (1, 'PC1')");
        for (int i = 1; i <= 4; ++i)
            sql(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES ('OPT%1', 'W%1')").arg(i));
    }
    void sql(const QString& statement) { source.db().executeImmediate(statement); }

    std::unique_ptr<TDMBackupRestore> module()
    {
        // The callback holds the fixture's pointer, so the module must not outlive the test. Each
        // test makes its own module and starts with no recorded error from another.
        auto m = std::make_unique<TDMBackupRestore>();
        m->OnProgress = [this](quint8 kind, const QString& line) { lines << QStringLiteral("%1 %2").arg(kind).arg(line); };
        return m;
    }
    bool sawLine(quint8 kind, const QString& part) const
    {
        // The space after the number keeps kind 1 from matching a line of kind 10. An empty part
        // is contained in any text, so sawLine(kind, "") asks whether there was a line of that
        // kind at all.
        for (const QString& line : lines)
            if (line.startsWith(QString::number(kind) + u' ') && line.contains(part)) return true;
        return false;
    }
};

TEST_F(BackupRestoreTest, TheServiceBacksUpAndRestoresIntoANewAndAnExistingDatabase)
{
    auto m = module();
    m->SetVerbose(true); // success then rests on the engine's closing lines
    const QString fbk = dir.filePath("voll.fbk");
    ASSERT_TRUE(m->Backup(source.path(), fbk)) << m->LastError().toStdString();
    EXPECT_TRUE(sawLine(TDMBackupRestore::BackupLine, "closing file,"));
    EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine, "Backup der Datenbank " + source.path() + " läuft"));
    EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine, "Backup der Datenbank " + source.path() + " beendet"));
    // Hidden files are listed as well because the temporary file beside the target has a name that
    // begins with a dot and would otherwise go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"voll.fbk"})
        << "no temporary file is left";

    const QString restored = dir.filePath("neu.fdb");
    ASSERT_TRUE(m->Restore(restored, fbk, false));
    EXPECT_TRUE(sawLine(TDMBackupRestore::RestoreLine, "finishing, closing"));
    EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine, "Restore auf die Datenbank " + restored + " beendet"));
    EXPECT_EQ(isqlCount(restored, "UPDATES"), 3);
    EXPECT_EQ(isqlCount(restored, "OPTIONS"), 4);

    // A second backup with one update more replaces the restored database only with the flag.
    sql("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (4, 4, '3.8.4')");
    // From here the row count tells which backup the restored database came from: 3 updates mean
    // the first one, 4 the second. The refused restore must therefore leave 3 and the permitted
    // one 4.
    const QString second = dir.filePath("zweite.fbk");
    ASSERT_TRUE(m->Backup(source.path(), second));
    EXPECT_FALSE(m->Restore(restored, second, false));
    EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine, "Fehler beim Restore der Datenbank " + restored));
    EXPECT_EQ(isqlCount(restored, "UPDATES"), 3);
    ASSERT_TRUE(m->Restore(restored, second, true));
    EXPECT_EQ(isqlCount(restored, "UPDATES"), 4);
    EXPECT_EQ(isqlCount(restored, "ANWENDER_UPDATES"), 1);

    // A broken backup file leaves the database it should replace as it was.
    QFile broken(dir.filePath("kaputt.fbk"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are no backup, so the restore has to fail although the replace flag is
    // set. The count of 4 below shows that the old database was not given up before the new one
    // was complete.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    EXPECT_FALSE(m->Restore(restored, broken.fileName(), true));
    EXPECT_EQ(isqlCount(restored, "UPDATES"), 4);
    EXPECT_EQ(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
}

// A backup holds what its database holds: it is readable by whom the database file is, whatever the
// process's umask grants.
TEST_F(BackupRestoreTest, ABackupGetsTheRightsOfItsDatabaseFile)
{
    // With this umask a file created with 0666 would get 0644, which is none of the three rights
    // tried below. Even 0660 asked for at creation would shrink to 0640, so the last case passes
    // only if the rights are set regardless of the umask.
    const mode_t umaskBefore = ::umask(022);
    // The umask belongs to the whole process; the guard resets it even when an ASSERT leaves the
    // test early.
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    auto m = module();
    for (const mode_t rights : {mode_t(0600), mode_t(0640), mode_t(0660)}) {
        SCOPED_TRACE(rights);
        ASSERT_EQ(::chmod(QFile::encodeName(source.path()).constData(), rights), 0);
        // The rights are written in octal, so 0600 gives "rechte600.fbk", the name that the
        // restore after the loop relies on.
        const QString fbk = dir.filePath(QStringLiteral("rechte%1.fbk").arg(rights, 0, 8));
        ASSERT_TRUE(m->Backup(source.path(), fbk)) << m->LastError().toStdString();
        struct stat backup = {};
        ASSERT_EQ(::stat(QFile::encodeName(fbk).constData(), &backup), 0);
        // The mask drops the file type bits that st_mode carries besides the permissions.
        EXPECT_EQ(backup.st_mode & 0777, rights);
        EXPECT_GT(backup.st_size, 0);
    }
    // and the file restores, so that the engine wrote into the file made before
    const QString restored = dir.filePath("aus-rechten.fdb");
    ASSERT_TRUE(m->Restore(restored, dir.filePath("rechte600.fbk"), false));
    EXPECT_EQ(isqlCount(restored, "OPTIONS"), 4);
}

TEST_F(BackupRestoreTest, ABackupNeverOverwritesAnExistingFile)
{
    const QString fbk = dir.filePath("alt.fbk");
    QFile existing(fbk);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("alte Sicherung");
    existing.close();
    auto m = module();
    EXPECT_FALSE(m->Backup(source.path(), fbk));
    EXPECT_EQ(m->LastError(), "Backupfile " + fbk + " ist schon vorhanden");
    // The content is read back through a new QFile: a backup that had opened the file for writing
    // and then given up could have emptied it.
    QFile again(fbk);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("alte Sicherung"));
    // The refusal comes before the first status line, so the user sees no backup announced that
    // does not take place.
    EXPECT_TRUE(lines.isEmpty()) << "nothing else happens";
}

TEST_F(BackupRestoreTest, SkippedGroupsLeaveTheirTablesEmpty)
{
    auto m = module();
    const QString fbk = dir.filePath("ohne.fbk");
    // One group can stand for several tables: sgUpdates covers both UPDATES and ANWENDER_UPDATES.
    // Only the rows are left out; a count of 0 instead of a failure in isqlCount shows that the
    // tables themselves were restored.
    ASSERT_TRUE(m->Backup(source.path(), fbk, TBackupSkipGroup::sgUpdates | TBackupSkipGroup::sgLogs))
        << m->LastError().toStdString();
    const QString restored = dir.filePath("ohne.fdb");
    ASSERT_TRUE(m->Restore(restored, fbk, false)) << m->LastError().toStdString();
    EXPECT_EQ(isqlCount(restored, "UPDATES"), 0);
    EXPECT_EQ(isqlCount(restored, "ANWENDER_UPDATES"), 0);
    EXPECT_EQ(isqlCount(restored, "OPTIONS"), 4);
}

TEST_F(BackupRestoreTest, WithoutVerboseTheServiceSucceedsWithoutItsClosingLine)
{
    auto m = module();
    m->SetVerbose(false); // the engine then reports no lines at all
    const QString fbk = dir.filePath("still.fbk");
    ASSERT_TRUE(m->Backup(source.path(), fbk));
    // The empty part matches any backup line, so this says that none came. Success must then be
    // recognised without the closing line that the verbose run looks for.
    EXPECT_FALSE(sawLine(TDMBackupRestore::BackupLine, ""));
    const QString restored = dir.filePath("still.fdb");
    ASSERT_TRUE(m->Restore(restored, fbk, false));
    EXPECT_FALSE(sawLine(TDMBackupRestore::RestoreLine, ""));
    EXPECT_EQ(isqlCount(restored, "OPTIONS"), 4);
}

TEST(BackupSkipPattern, ListsTheTablesInTheFixedGroupOrder)
{
    EXPECT_EQ(TDMBackupRestore::SkipDataPattern({}), QString());
    // The flags are given with signatures first, yet the updates tables come first in the pattern:
    // the order comes from the module and not from the caller.
    EXPECT_EQ(TDMBackupRestore::SkipDataPattern(TBackupSkipGroup::sgSignatures | TBackupSkipGroup::sgUpdates),
              "(ANWENDER_UPDATES|UPDATES|SIGNATURE)");
    // 0x7f sets the seven lowest bits, so all seven groups at once. A new group or table changes
    // this text, and with it what a backup leaves out.
    EXPECT_EQ(TDMBackupRestore::SkipDataPattern(TBackupSkipGroups(0x7f)),
              "(CHANGES|LOG_ACTIVITIES|LOG_FIELDS|LOG_BLOBFIELDS|LOG_TOSYNC|LOG_TERMINE|ANWENDER_UPDATES|UPDATES|"
              "REPORTS_PRINTED|MOBILECHANGES|SIGNATURE|OBJEKT_JAHR_ALT|OBJEKT_JAHR_RECH_ALT|KEHRBUCH_ALT|RECHNUNG|"
              "RECHNUNGSKONTO|OBJEKTABRECHNUNG|LEISTUNGSABRECHNUNG|BANKEINZUG|ANGEBOT|ANGEBOTSZEILE|BUCHUNG|"
              "BUCHUNGSREGEL|UMBUCHUNG|MAHNUNG|MAHNUNG_RECHNUNG)");
}

TEST(BackupConnectionName, ServersAreReachedOverTcp)
{
    // The first three forms pass unchanged, with or without server and port. The last is a UNC
    // path, with its backslashes doubled for C++: \\srv\C:\Daten\ruvexa.fdb becomes
    // srv:C:\Daten\ruvexa.fdb, which Firebird reads as server and path.
    const struct
    {
        const char* database;
        const char* connection;
    } cases[] = {
        {"/daten/ruvexa.fdb", "/daten/ruvexa.fdb"},
        {"srv:/daten/ruvexa.fdb", "srv:/daten/ruvexa.fdb"},
        {"srv/3051:/daten/ruvexa.fdb", "srv/3051:/daten/ruvexa.fdb"},
        {"\\\\srv\\C:\\Daten\\ruvexa.fdb", "srv:C:\\Daten\\ruvexa.fdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDMBackupRestore::ConnectionName(c.database), QString::fromUtf8(c.connection)) << c.database;
}

// Records the tool's start instead of running it, and writes the file gbak would write.
class GbakRecorder : public ShellBackend
{
public:
    QString program;
    QStringList arguments, environment;
    bool execute(const QString& p, const QStringList& a, const QString&, int& exitCode,
                 const QStringList& env) override
    {
        program = p;
        arguments = a;
        environment = env;
        // In a gbak backup call the target file is the last argument, so the substitute finds it
        // there. Without a file written at that place the module would have nothing to rename to
        // the final name.
        QFile out(a.last());
        if (a.first() == "-b" && out.open(QIODevice::WriteOnly)) out.write("gbak");
        // Exit code 0 together with the return value true stands for a tool that ran and
        // succeeded; GbakFailure differs in the exit code alone.
        exitCode = 0;
        return true;
    }
};

TEST_F(BackupRestoreTest, GbakGetsThePasswordThroughItsEnvironmentOnly)
{
    // The old values are kept because the environment is shared with the tests that run later in
    // this process.
    const QByteArray oldUser = qgetenv("RUVEXA_SERVICE_USER");
    const QByteArray oldPassword = qgetenv("RUVEXA_SERVICE_PASSWORD");
    qputenv("RUVEXA_SERVICE_USER", "DIENST");
    // The space and the quotation mark show whether the value arrives unaltered, without quoting
    // or escaping added on the way.
    qputenv("RUVEXA_SERVICE_PASSWORD", "Ge heim\"7");
    GbakRecorder recorder;
    Shell::setBackend(&recorder);
    auto m = module();
    m->SetVerbose(true);
    const QString fbk = dir.filePath("netz.fbk");
    // The server name in the database sends this backup to gbak through the shell backend, so no
    // server has to exist. The result is kept and asserted only after the clean-up.
    const bool ok = m->Backup("srv/3051:/daten/ruvexa.fdb", fbk, TBackupSkipGroup::sgPrintedReports | TBackupSkipGroup::sgLogs);
    // The backend is a pointer to a local object. It is taken out before the first ASSERT, since
    // an early return would leave the shell with a dangling pointer.
    Shell::setBackend(nullptr);
    qputenv("RUVEXA_SERVICE_USER", oldUser);
    qputenv("RUVEXA_SERVICE_PASSWORD", oldPassword);
    // qgetenv gives an empty array for an unset variable too, so an empty old value is turned back
    // into an unset one.
    if (oldUser.isEmpty()) qunsetenv("RUVEXA_SERVICE_USER");
    if (oldPassword.isEmpty()) qunsetenv("RUVEXA_SERVICE_PASSWORD");

    ASSERT_TRUE(ok);
    EXPECT_TRUE(QFile::exists(fbk));
    // Eight arguments are compared in full below; the ninth is the temporary target, whose name
    // has a varying end and is checked by its beginning.
    ASSERT_EQ(recorder.arguments.size(), 9);
    EXPECT_EQ(recorder.arguments.mid(0, 8),
              QStringList({"-b", "-user", "DIENST", "-g", "-v", "-skip_d",
                           "(CHANGES|LOG_ACTIVITIES|LOG_FIELDS|LOG_BLOBFIELDS|LOG_TOSYNC|LOG_TERMINE|REPORTS_PRINTED)",
                           "srv/3051:/daten/ruvexa.fdb"}));
    EXPECT_TRUE(recorder.arguments.last().startsWith(dir.filePath(".netz.fbk.")))
        << "written beside the target, renamed when complete";
    // Arguments can be read by other users in the process list, so no part of the password may
    // show up in them. A fragment is searched so that an escaped form would be found as well.
    for (const QString& argument : recorder.arguments)
        EXPECT_FALSE(argument.contains("heim")) << argument.toStdString();
    EXPECT_TRUE(recorder.environment.contains("ISC_PASSWORD=Ge heim\"7"));
    EXPECT_TRUE(recorder.environment.contains("ISC_USER=DIENST"));
    EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine,
                        "Backup der Datenbank srv/3051:/daten/ruvexa.fdb übers Netzwerk gestartet"));
    EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine,
                        "Backup der Datenbank srv/3051:/daten/ruvexa.fdb übers Netzwerk beendet"));
}

// Lets gbak fail.
class GbakFailure : public ShellBackend
{
public:
    bool execute(const QString&, const QStringList&, const QString&, int& exitCode,
                 const QStringList&) override
    {
        // The tool could be started but reports an error. It writes no file either, so there is
        // nothing to take over as the backup.
        exitCode = 1;
        return true;
    }
};

TEST_F(BackupRestoreTest, FailuresOfGbakAndOfTheServiceRestoreAreShownButNotRecorded)
{
    auto m = module();
    // An earlier failure that the module records.
    const QString vorhanden = dir.filePath("vorhanden.fbk");
    QFile existing(vorhanden);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Puts a known text into LastError. The cases below must leave exactly this text, which an
    // empty value could not show as clearly.
    ASSERT_FALSE(m->Backup(source.path(), vorhanden));
    const QString frueher = m->LastError();
    ASSERT_EQ(frueher, "Backupfile " + vorhanden + " ist schon vorhanden");

    QFile broken(dir.filePath("kaputt.fbk"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    GbakFailure gbak;
    const struct
    {
        const char* what;
        // Runs the case when called and not when the table is built, so that the backend and the
        // cleared lines are in place first.
        std::function<bool()> run;
        QString shown;
    } faelle[] = {
        {"gbak backup", [&] { return m->Backup("srv:/daten/ruvexa.fdb", dir.filePath("netz.fbk")); },
         "Fehler beim Backup der Datenbank srv:/daten/ruvexa.fdb"},
        {"service restore", [&] { return m->Restore(dir.filePath("neu.fdb"), broken.fileName(), false); },
         "Fehler beim Restore der Datenbank " + dir.filePath("neu.fdb")},
    };
    for (const auto& f : faelle) {
        // Without this the status line of an earlier case could satisfy the check of a later one.
        lines.clear();
        Shell::setBackend(&gbak);
        const bool ok = f.run();
        Shell::setBackend(nullptr);
        EXPECT_FALSE(ok) << f.what;
        EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine, f.shown)) << f.what;
        EXPECT_EQ(m->LastError(), frueher) << f.what;
    }
}

TEST_F(BackupRestoreTest, ARestoreIsRefusedWhileAnotherConnectionIsAttached)
{
    auto m = module();
    const QString fbk = dir.filePath("sicherung.fbk");
    ASSERT_TRUE(m->Backup(source.path(), fbk));
    // A row the backup lacks shows whether the database was replaced; the file's bytes cannot,
    // the engine itself rewrites its header pages while connections come and go.
    sql("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (4, 4, '3.8.4')");
    auto second = source.attachAnother();
    // The backup above has already reported its lines; only after clearing does an empty list mean
    // that the refused restore reported nothing.
    lines.clear();
    EXPECT_FALSE(m->Restore(source.path(), fbk, true));
    EXPECT_EQ(m->LastError(), "Datenbank ist noch in Verwendung !");
    EXPECT_TRUE(lines.isEmpty()) << "nothing else happens";
    // Both connections have to go before isql, a separate process, opens the file. A count of 4
    // means the database was left alone; the backup would have brought back 3.
    second.reset();
    source.db().detach();
    EXPECT_EQ(isqlCount(source.path(), "UPDATES"), 4);
    source.db().attach();
}

TEST_F(BackupRestoreTest, OnlyADatabaseThatDoesNotExistCountsAsFreeWithoutAsking)
{
    auto m = module();
    QFile notADatabase(dir.filePath("kein.fdb"));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write(QByteArray(8192, 'x'));
    notADatabase.close();

    // A missing file, even in a missing folder, counts as free, since otherwise no restore could
    // create a new database. A file that exists but cannot be opened counts as in use, so that a
    // restore does not replace something it could not examine.
    EXPECT_FALSE(m->IsDatabaseInUse(dir.filePath("fehlt.fdb"))) << "a restore creates it";
    EXPECT_FALSE(m->IsDatabaseInUse(dir.filePath("kein/ordner/fehlt.fdb")));
    EXPECT_TRUE(m->IsDatabaseInUse(notADatabase.fileName())) << "cannot be opened: may be held";
    EXPECT_TRUE(m->IsDatabaseInUse(source.path())) << "the fixture's own attachment";
    // Same file, same module: only the fixture's connection is gone, and the answer changes from
    // in use to free.
    source.db().detach();
    EXPECT_FALSE(m->IsDatabaseInUse(source.path()));
    source.db().attach();
}

TEST_F(BackupRestoreTest, ADatabaseAnotherProgramHoldsIsNotReplaced)
{
    auto m = module();
    const QString fbk = dir.filePath("sicherung.fbk");
    ASSERT_TRUE(m->Backup(source.path(), fbk));
    sql("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (4, 4, '3.8.4')"); // not in the backup
    source.db().detach();
    // isql, a program of its own, holds the database until its input ends; its lines come at once.
    // The engine's service thread may still be closing the file after the backup returned; until it has,
    // isql is refused ("incompatible with current"), so it connects anew then.
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    // At most 100 attempts with a pause of 100 ms between them. The space after the marker belongs
    // to the output row; in the statement's own text a quotation mark follows the word.
    for (int attempt = 0; attempt < 100 && !output.contains("VERBUNDEN "); ++attempt) {
        if (attempt > 0) {
            // A QProcess cannot be started again while it still runs, so the refused isql is ended
            // and waited for first.
            isql.kill();
            isql.waitForFinished(-1);
            QThread::msleep(100);
        }
        output.clear();
        // Output into a pipe is normally held back until a block is full; stdbuf -oL makes it come
        // line by line, so the marker arrives while isql is still waiting for input.
        isql.start(QStringLiteral("stdbuf"), {"-oL", "isql-fb", "-q", "-user", "SYSDBA", source.path()});
        ASSERT_TRUE(isql.waitForStarted(-1));
        // The input stays open after the statement. That keeps isql running and attached until
        // QUIT is sent further down.
        isql.write("SELECT 'VERBUNDEN' FROM RDB$DATABASE;\n");
        // Reading stops at the marker, at an SQL error, when isql has ended, or when nothing
        // arrives for 120 seconds. The last three lead to another attempt.
        while (!output.contains("VERBUNDEN ") && !output.contains("SQLSTATE") && isql.state() == QProcess::Running
               && isql.waitForReadyRead(120000))
            output += isql.readAll();
    }
    ASSERT_TRUE(output.contains("VERBUNDEN ")) << output.constData();

    EXPECT_TRUE(m->IsDatabaseInUse(source.path()));
    EXPECT_FALSE(m->Restore(source.path(), fbk, true));
    EXPECT_EQ(m->LastError(), "Datenbank ist noch in Verwendung !");

    isql.write("QUIT;\n");
    isql.closeWriteChannel();
    // isql must have ended before isqlCount starts a second one on the same file. The expected 4
    // includes the row that is not in the backup, so a replaced database would show 3.
    isql.waitForFinished(-1);
    EXPECT_EQ(isqlCount(source.path(), "UPDATES"), 4);
    source.db().attach();
}

TEST_F(BackupRestoreTest, FilesAreZippedWithOrWithoutPassword)
{
    for (const char* name : {"a.fbk", "b.log", ".versteckt"}) {
        QFile f(dir.filePath(QStringLiteral("daten/") + name));
        // The folder has to exist before open; naming the file earlier does not touch the disk,
        // and repeating mkpath does no harm.
        QDir().mkpath(dir.filePath("daten"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    auto m = module();
    const QString zip = dir.filePath("support.zip");
    // The mask also has to take in ".versteckt": the entry list below expects the hidden file.
    EXPECT_TRUE(m->AddFolderToZip(dir.filePath("daten/*.*"), zip, "kennwort"));
    EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine,
                        "Komprimierung der Datei " + dir.filePath("daten/*.*") + " ins Archiv " + zip + " abgeschlossen"));
    // The same archive takes a second addition, this time without a password, so encrypted and
    // plain entries end up side by side.
    EXPECT_TRUE(m->AddFileToZip(source.path(), zip, QString()));
    // The archive is saved before its name is reset and before other programs read it. The two
    // failing calls that follow must not add anything to it.
    m->Zipper->Save();
    m->Zipper->SetFileName(QString());
    EXPECT_FALSE(m->AddFileToZip(dir.filePath("fehlt.txt"), zip, QString()));
    EXPECT_FALSE(m->AddFileToZip(source.path(), dir.filePath("fehlt/x.zip"), QString()));

    QProcess unzip;
    // -Z1 prints one entry name per line. The expected names carry no folder, so "daten/a.fbk" is
    // stored as "a.fbk".
    unzip.start("unzip", {"-Z1", zip});
    ASSERT_TRUE(unzip.waitForFinished(-1));
    QStringList entries = QString::fromUtf8(unzip.readAll()).split(u'\n', Qt::SkipEmptyParts);
    entries.sort();
    EXPECT_EQ(entries, QStringList({".versteckt", "a.fbk", "b.log", "ruvexa.fdb"}));
    QProcess test;
    // Testing unpacks each entry and checks its checksum; the password is used for the encrypted
    // entries and does not matter for the plain one.
    test.start("7z", {"t", "-pkennwort", zip});
    ASSERT_TRUE(test.waitForFinished(-1));
    EXPECT_EQ(test.exitCode(), 0) << test.readAll().constData();
}

} // namespace

// The engine reports a failure of its backup service while the service still cleans up (closes and
// removes the file, lets go of the database); the module answers only once the service has ended, so
// whatever a caller does next (another program opens the database, a restore replaces it) finds it free.
TEST_F(BackupRestoreTest, AFailedBackupAnswersOnlyOnceTheEngineHasLetGoOfTheDatabase)
{
    auto m = module();
    // With the fixture's own connection gone, a database still listed as open below can only be
    // held by the backup service.
    source.db().detach();
    fb::ConnectionParams administrator = source.params();
    // The list of open databases covers the whole engine, so it is asked for as the administrator.
    administrator.user = QStringLiteral("SYSDBA");
    // Whether the service is still cleaning up is a matter of timing, so one good attempt would
    // prove little. The engine is asked right after each answer, without a pause.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The database opens, the file in a folder that does not exist does not.
        EXPECT_FALSE(m->Backup(source.path(), dir.filePath(QStringLiteral("fehlt/%1.fbk").arg(attempt))));
        // Unlike a failure of gbak, a failure of the backup service is recorded in LastError.
        EXPECT_EQ(m->LastError(), "FEHLER BEIM BACKUP DER DATENBANK " + source.path() + " !!!");
        const fb::Services::DatabaseInfo open = fb::Services(administrator).databaseInfo();
        ASSERT_FALSE(open.names.contains(source.path())) << "attempt " << attempt;
    }
    source.db().attach();
}

// A backup cut off in its data: the engine's restore service asks for the next volume and, given none,
// fails; it reports that while it still commits what it restored and closes the half-made database.
TEST_F(BackupRestoreTest, ARestoreThatFailsHalfwayAnswersOnlyOnceTheEngineHasClosedTheDatabase)
{
    auto m = module();
    const QString fbk = dir.filePath("voll.fbk");
    ASSERT_TRUE(m->Backup(source.path(), fbk));
    QFile whole(fbk);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(dir.filePath("abgeschnitten.fbk"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Multiplying first keeps the integer arithmetic exact enough: 300000 bytes give 200000. The
    // beginning stays intact, so the restore gets under way and breaks off in the data, unlike
    // with a file of 'x' bytes.
    cut.write(bytes.left(bytes.size() * 2 / 3));
    cut.close();
    fb::ConnectionParams administrator = source.params();
    administrator.user = QStringLiteral("SYSDBA");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt gets a new target, so nothing left by an earlier one can influence the
        // result.
        const QString target = dir.filePath(QStringLiteral("neu%1.fdb").arg(attempt));
        lines.clear();
        EXPECT_FALSE(m->Restore(target, cut.fileName(), false)) << "an incomplete backup restores nothing";
        const fb::Services::DatabaseInfo open = fb::Services(administrator).databaseInfo();
        // Checked before the file itself: on Linux a deleted file can still be held open, so a
        // missing file alone would not show that the engine has let go.
        ASSERT_FALSE(open.names.contains(target)) << "attempt " << attempt;
        EXPECT_FALSE(QFileInfo::exists(target)) << "no half-made database is left";
        EXPECT_TRUE(sawLine(TDMBackupRestore::RestoreLine, "Der Restore wurde nicht abgeschlossen."))
            << lines.join(u'\n').toStdString();
        EXPECT_TRUE(sawLine(TDMBackupRestore::StatusLine, "Fehler beim Restore der Datenbank " + target));
    }
}
