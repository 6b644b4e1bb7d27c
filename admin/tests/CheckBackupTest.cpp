/*
 * Runs the backup check against a temporary database, partly as a whole through start() and partly
 * one method at a time on an idleModule(). A whole run is judged by three traces: the message
 * boxes, the titles of the dialogs the fixture's timer answers, and the BACKUP rows in OPTIONS.
 * Those rows are also what one start hands to the next, so the tests play later days by rewriting
 * BACKUP_LASTCHECK instead of waiting. This computer is PC1 throughout; any other name in
 * BACKUP_COMPUTER stands for a second machine.
 */
#include "admin/DatenCheckBackup.h"
#include "admin/tests/CheckBackupFixture.h"

#include "foundation/data/ZPDataSet.h"

#include <QFileInfo>

namespace {

using checkbackup::s;

class CheckBackupTest : public checkbackup::CheckBackupFixture
{
};

const QString kSuccess = s("Die Sicherung wurde erfolgreich auf diesem Computer überprüft!");

TEST_F(CheckBackupTest, FirstStartWithAWorkingSchedulerMakesThisComputerTheCheckerAndSaysSoOnce)
{
    const QString folder = path("sicherung");
    // The check counts the scheduler as working only when its configuration names this database
    // and an existing folder and its process runs, so all of that is set up before start().
    configure(live.path(), folder);
    runScheduler();
    backups(folder, 1, 1);

    start();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(kSuccess)) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(folder + s("/ruvexa_2024.fbk : ") + daysAgo(1)));
    EXPECT_TRUE(boxes[0].contains(folder + s("/BLOBDATA_2024.FBK : ") + daysAgo(1)));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(option(s("BACKUP_DIR")), folder);
    EXPECT_EQ(option(s("BACKUP_COMPUTER")), s("PC1"));
    // The row exists but holds Null: becoming a checker clears the waiting period's date, whereas
    // <fehlt> would mean that no row was written.
    EXPECT_EQ(option(s("BACKUP_LASTCHECK")), s("<null>"));
    EXPECT_EQ(option(s("BACKUP_RUVEXA_DATUM")), folder + s("/ruvexa_2024.fbk : ") + daysAgo(1));
    EXPECT_EQ(option(s("BACKUP_BLOBDATA_DATUM")), folder + s("/BLOBDATA_2024.FBK : ") + daysAgo(1));

    // later starts are silent, also once the scheduler stopped: the stored folder is checked
    stopScheduler();
    // The scheduler is now stopped, yet BACKUP_DIR still names a folder with two backups one day
    // old, so nothing is left to report and the success box does not come again.
    start();
    start();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(CheckBackupTest, ASecondComputerStaysSilentThenTakesOverAfterTheWaitingPeriod)
{
    setOption(s("BACKUP_COMPUTER"), s("PC2"));
    setOption(s("BACKUP_DIR"), s("/nirgends"));
    start();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(option(s("BACKUP_LASTCHECK")), daysAgo(0)) << "the first silent start begins the period";

    // 16 days later this computer's own scheduler works: it joins the checkers without a word
    setOption(s("BACKUP_LASTCHECK"), daysAgo(16));
    const QString folder = path("sicherung");
    configure(live.path(), folder);
    runScheduler();
    backups(folder, 0, 0);
    start();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
    // PC1 is appended to the list and PC2 keeps its entry; the folder, by contrast, is replaced,
    // as /nirgends gives way to this one.
    EXPECT_EQ(option(s("BACKUP_COMPUTER")), s("PC2,PC1"));
    EXPECT_EQ(option(s("BACKUP_DIR")), folder);
    EXPECT_EQ(option(s("BACKUP_LASTCHECK")), s("<null>"));
}

TEST_F(CheckBackupTest, ASecondComputerWithoutSchedulerReportsTheSilentCheckerAfterTheWaitingPeriod)
{
    setOption(s("BACKUP_COMPUTER"), s("pc2"));
    setOption(s("BACKUP_LASTCHECK"), daysAgo(15));
    start();
    EXPECT_TRUE(dialogs.isEmpty());

    setOption(s("BACKUP_LASTCHECK"), daysAgo(16));
    start();
    // without a scheduler of its own to take over with, the silent checker is reported
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0], s("Keine Sicherungen gefunden"));
    EXPECT_EQ(option(s("BACKUP_COMPUTER")), s("pc2")) << "leaving it to later changes nothing";
}

TEST_F(CheckBackupTest, AnOldBackupIsReportedOnlyAfterTheWaitingPeriod)
{
    const QString folder = path("sicherung");
    setOption(s("BACKUP_COMPUTER"), s("PC2,pc1"));
    setOption(s("BACKUP_DIR"), folder);
    // Six days is too old and one day is fresh, so only the main database's backup can cause the
    // report.
    backups(folder, 6, 1);
    setOption(s("BACKUP_LASTCHECK"), daysAgo(15));
    start();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(option(s("BACKUP_LASTCHECK")), daysAgo(15));

    setOption(s("BACKUP_LASTCHECK"), daysAgo(16));
    start();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0], s("Ruvexa-Sicherung nicht aktuell !"));
    EXPECT_EQ(option(s("BACKUP_RUVEXA_DATUM")), folder + s("/ruvexa_2024.fbk : ") + daysAgo(6));
}

// BACKUP_LASTCHECK serves as the probe: PC2 is the only checker, so a start that examines the
// database begins the waiting period and writes the row, while a skipped one leaves it absent.
// Both are silent, so the dialogs alone could not tell them apart.
TEST_F(CheckBackupTest, TestDatabasesEmptyDatabasesAndSwitchedOffChecksAreNeverExamined)
{
    struct Case
    {
        const char* name;
        const char* database; // appended to the real name
        const char* generator;
        bool off;
        bool examined;
    } cases[] = {
        {"ordinary", "", "1000", false, true},
        {"test database", "?TestDB", "1000", false, false},
        {"lower-case testdb counts", "?testdb", "1000", false, true},
        {"generator 0", "", "0", false, false},
        {"generator above 99999999", "", "100000000", false, false},
        {"BACKUPCHECK=NEIN", "", "1000", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        live.db().executeImmediate(s("DELETE FROM OPTIONS WHERE NAME STARTING WITH 'BACKUP'"));
        // the option rows draw their IDs from G$ID too
        setOption(s("BACKUP_COMPUTER"), s("PC2"));
        // Set after the insert above, because that draws an ID and would move a generator of 0 off
        // the value under test.
        live.db().executeImmediate(s("SET GENERATOR G$ID TO ") + s(c.generator));
        SetProgramSetting(s("DATENBANK"), live.path() + s(c.database));
        SetBackupCheckOff(c.off);
        start();
        // The switch is global and outlives the fixture, so it is put back before the next case.
        SetBackupCheckOff(false);
        EXPECT_EQ(option(s("BACKUP_LASTCHECK")) != s("<fehlt>"), c.examined);
    }
    EXPECT_TRUE(dialogs.isEmpty());
}

// Codes 1 and 2 concern the main database's backup, 3 and 4 the findings', 7 an unnamed findings
// database and 9 the folder itself. Four days old still passes and six does not.
TEST_F(CheckBackupTest, TheFolderCheckGivesTheCodeOfItsFirstProblem)
{
    struct Case
    {
        const char* name;
        int mainDays; // -1: none
        int blobDays;
        const char* blobdata;
        int code;
    } cases[] = {
        {"both fresh", 4, 0, "daten/Blobdata.fdb", 0},
        {"main too old", 6, 0, "daten/Blobdata.fdb", 1},
        {"no main", -1, 0, "daten/Blobdata.fdb", 2},
        {"findings too old", 0, 6, "daten/Blobdata.fdb", 3},
        {"no findings", 0, -1, "daten/Blobdata.fdb", 4},
        {"findings name under Windows", 0, 0, "srv:C:\\daten\\BLOBDATA.FDB", 0},
        {"no findings database", 0, 0, "", 7},
    };
    auto module = idleModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the backups of one case from satisfying the next, and makes the
        // BACKUP_DIR comparison below prove that this very call stored it.
        const QString folder = mkdir(s("fall_") + s(c.name));
        backups(folder, c.mainDays, c.blobDays);
        SetProgramSetting(s("BLOBDATA"), c.blobdata[0] ? path(s(c.blobdata)) : QString());
        // A Windows name must stay as it is, so it overrides the path set just before. Its backup
        // BLOBDATA_2024.FBK is found only if the file name is taken from behind the last
        // backslash.
        if (QString::fromUtf8(c.blobdata).contains(u'\\')) SetProgramSetting(s("BLOBDATA"), s(c.blobdata));
        module->BackupDir = folder;
        EXPECT_EQ(module->CheckBackupFolder(), c.code);
        EXPECT_EQ(option(s("BACKUP_DIR")) == folder, c.code == 0);
    }
    for (const QString& missing : {QString(), path("fehlt")}) {
        module->BackupDir = missing;
        EXPECT_EQ(module->CheckBackupFolder(), 9);
    }
}

TEST_F(CheckBackupTest, AFolderFoundWhileTheSchedulerHasAnErrorIsNotStored)
{
    auto module = idleModule();
    const QString folder = path("sicherung");
    backups(folder, 0, 0);
    module->BackupDir = folder;
    // Set by hand to what CheckScheduler leaves behind for a missing folder. The folder check
    // still returns 0, since the backups are fine, but with an error pending it writes neither the
    // folder nor the station.
    module->SchedulerError = s("Sicherungsverzeichnis existiert nicht!");
    EXPECT_EQ(module->CheckBackupFolder(), 0);
    EXPECT_EQ(option(s("BACKUP_DIR")), s("<fehlt>"));
    EXPECT_EQ(option(s("BACKUP_COMPUTER")), s("<fehlt>"));
}

TEST_F(CheckBackupTest, LeftOverTmpFilesOlderThanTwoDaysAreDeleted)
{
    const QString folder = path("sicherung");
    backups(folder, 0, 0);
    // Age and ending must both fit: three days is past the limit and one day is not, the ending
    // counts in upper and lower case, and an old .bak stays.
    dated(folder + s("/alt.tmp"), 3);
    dated(folder + s("/ALT2.TMP"), 3);
    dated(folder + s("/jung.tmp"), 1);
    dated(folder + s("/alt.fbk.bak"), 3);
    auto module = idleModule();
    module->BackupDir = folder;
    EXPECT_EQ(module->CheckBackupFolder(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + s("/alt.tmp")));
    EXPECT_FALSE(QFileInfo::exists(folder + s("/ALT2.TMP")));
    EXPECT_TRUE(QFileInfo::exists(folder + s("/jung.tmp")));
    EXPECT_TRUE(QFileInfo::exists(folder + s("/alt.fbk.bak")));
}

TEST_F(CheckBackupTest, TheSchedulerCheckFindsWhatIsWrongWithItsSetUp)
{
    const QString folder = path("sicherung");
    struct Case
    {
        const char* name;
        bool config;
        bool running;
        QString database;
        QString localFolder;
        QString firebird;
        // Tells whether a folder could be taken from the configuration, not whether the scheduler
        // is in order: one that is not running gives true together with code 12.
        bool result;
        int code;
        const char* error;
    } cases[] = {
        {"no configuration", false, true, live.path(), folder, {}, false, 11, ""},
        {"not running", true, false, live.path(), folder, {}, true, 12, ""},
        {"no Firebird tools", true, true, live.path(), folder, path("keinfb"), false, 13,
         "Pfad zur Firebird-Datenbank ist nicht korrekt definiert"},
        {"another database",
         true,
         true,
         path("alt.fdb"),
         folder,
         {},
         false,
         14,
         "GBAK-Scheduler sichert anscheinend nicht die korrekte Datenbank!"},
        {"another server",
         true,
         true,
         s("SRV9:") + live.path(),
         folder,
         {},
         false,
         14,
         "GBAK-Scheduler sichert anscheinend nicht die korrekte Datenbank!"},
        {"no backup folder",
         true,
         true,
         live.path(),
         path("fehlt"),
         {},
         false,
         15,
         "Sicherungsverzeichnis existiert nicht!"},
        {"as configured", true, true, live.path(), folder, {}, true, 20, ""},
        {"path in other case", true, true, live.path().toUpper(), folder, {}, true, 20, ""},
        {"LOCALHOST", true, true, s("LOCALHOST/3060:") + live.path(), folder, {}, true, 20, ""},
        {"this station", true, true, s("pc1:") + live.path(), folder, {}, true, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Configuration and process outlive a case, so each turn removes the file and starts or
        // stops the process only where its state has to change.
        QFile::remove(path("gbak/GBAKSCHD.CFG"));
        if (c.config) configure(c.database, c.localFolder, c.firebird);
        if (c.running && !schedulerProcess) runScheduler();
        if (!c.running) stopScheduler();
        auto module = idleModule();
        int code = 20;
        EXPECT_EQ(module->CheckScheduler(code), c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(module->SchedulerError, s(c.error));
        // The configured folder is taken on success and also for code 15, where it is the missing
        // folder itself; the other failures leave BackupDir empty, as no folder is stored in
        // OPTIONS here.
        EXPECT_EQ(module->BackupDir, c.result ? folder : c.code == 15 ? c.localFolder : QString());
    }
}

TEST_F(CheckBackupTest, AStoppedOrMissingSchedulerFallsBackToTheStoredFolder)
{
    setOption(s("BACKUP_DIR"), path("sicherung"));
    for (const bool config : {false, true}) {
        SCOPED_TRACE(config);
        if (config) configure(live.path(), path("sicherung"));
        auto module = idleModule();
        int code = 20;
        // With a stored folder the result is false even for a configured but stopped scheduler,
        // which gives true in the test above where nothing is stored.
        EXPECT_FALSE(module->CheckScheduler(code));
        EXPECT_EQ(code, config ? 12 : 11);
        EXPECT_EQ(module->BackupDir, path("sicherung"));
    }
}

// Entries are compared whole and with their case: XPC1 and PC1X do not stand for PC1, and pc1
// beside PC1 makes two entries.
TEST_F(CheckBackupTest, TheComputerListTakesEachStationOnce)
{
    struct Case
    {
        const char* stored; // nullptr: no row
        const char* value;
        const char* result;
    } cases[] = {
        {nullptr, "PC1", "PC1"},       {"", "PC1", "PC1"},
        {"PC2", "PC1", "PC2,PC1"},     {"PC1,PC2", "PC2", "PC1,PC2"},
        {"PC1,PC2", "PC1", "PC1,PC2"}, {"pc1", "PC1", "pc1,PC1"},
        {"XPC1", "PC1", "XPC1,PC1"},   {"PC1X,PC2", "PC1", "PC1X,PC2,PC1"},
    };
    auto module = idleModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        live.db().executeImmediate(s("DELETE FROM OPTIONS WHERE NAME='BACKUP_COMPUTER'"));
        if (c.stored) setOption(s("BACKUP_COMPUTER"), s(c.stored));
        // The row was changed past the module's dataset; closing it makes the next call read the
        // table again instead of the previous case's row.
        module->OPTIONS->Close();
        module->SetBackupOption(s("BACKUP_COMPUTER"), s(c.value));
        EXPECT_EQ(option(s("BACKUP_COMPUTER")), s(c.result));
    }
    // every other row takes the value, an empty one as Null
    module->SetBackupOption(s("BACKUP_DIR"), s("/a"));
    module->SetBackupOption(s("BACKUP_DIR"), s("/b"));
    EXPECT_EQ(option(s("BACKUP_DIR")), s("/b"));
    module->SetBackupOption(s("BACKUP_DIR"), QString());
    EXPECT_EQ(option(s("BACKUP_DIR")), s("<null>"));
}

TEST_F(CheckBackupTest, AStationIsResponsibleOnlyAsAnEntryOfTheList)
{
    EXPECT_TRUE(TDMCheckBackup::ListHoldsStation(s("PC2,PC1,"), s("PC1"), Qt::CaseSensitive));
    EXPECT_FALSE(TDMCheckBackup::ListHoldsStation(s("XPC1,"), s("PC1"), Qt::CaseSensitive));
    EXPECT_FALSE(TDMCheckBackup::ListHoldsStation(s("pc1,"), s("PC1"), Qt::CaseSensitive));
}

// A missing or empty date begins the period today and counts as within it. A valid date is kept
// unchanged, whether 15 days old and within or 16 and past, so asking again does not restart an
// expired period. Text that is no date counts as expired, but today's date replaces it.
TEST_F(CheckBackupTest, TheWaitingPeriodLastsSixteenDaysFromItsStart)
{
    struct Case
    {
        const char* name;
        QString stored; // "<fehlt>": no row
        bool within;
        QString after;
    } cases[] = {
        {"no row", s("<fehlt>"), true, daysAgo(0)},      {"empty", s(""), true, daysAgo(0)},
        {"15 days", daysAgo(15), true, daysAgo(15)},     {"16 days", daysAgo(16), false, daysAgo(16)},
        {"no date", s("kein Datum"), false, daysAgo(0)},
    };
    auto module = idleModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        live.db().executeImmediate(s("DELETE FROM OPTIONS WHERE NAME='BACKUP_LASTCHECK'"));
        if (c.stored != s("<fehlt>")) setOption(s("BACKUP_LASTCHECK"), c.stored);
        module->OPTIONS->Close();
        EXPECT_EQ(module->IsWithinWaitingPeriod(), c.within);
        EXPECT_EQ(option(s("BACKUP_LASTCHECK")), c.after);
    }
}

} // namespace
