/*
 * Runs the whole installation engine against a real test database, the temporary installation of
 * the fixture and a recording window. The tests store packages in UPDATES, call Install and then
 * look at four places: the files, the rows still in UPDATES, the marks of the workstation in
 * ANWENDER_UPDATES, and what the window and message boxes showed. A package row and its mark are
 * separate things: installing marks a package for one workstation and leaves the row for the
 * others. Later tests turn to refusals, where a package has no valid proof, is older than the
 * installed one or may not be removed by the user's role.
 */
#include "programs/rvliveupdate/DatenInstallUpdates.h"

#include "admin/DatenBackupRestore.h"
#include "admin/liveupdate/ComponentTable.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "programs/rvliveupdate/InstallJournal.h"
#include "programs/rvliveupdate/tests/InstallFixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rvliveupdate::testing;

namespace {

// Adds the database to the temporary installation. The engines made by engine() work for
// workstation "PC1", share the window recorder and use the fixture's own connection, so tests see
// committed results directly.
class InstallUpdatesTest : public InstallationFolders
{
protected:
    void SetUp() override
    {
        InstallationFolders::SetUp();
        // An entry of a running program of this workstation makes Install refuse, so each test
        // starts with none.
        temp.db().executeImmediate(s("DELETE FROM ANWENDER_AKTIV"));
    }
    // A package as the download stores it, with its proof.
    void addPackage(int id, int nr, const char* version, const QByteArray& daten)
    {
        addPackage(id, nr, version, daten, proven(nr, s(version), daten));
    }
    // Takes the proof as given, so a test can store a package whose proof does not fit. The insert
    // is committed at once, so that transactions started later by the engine see the row.
    void addPackage(int id, int nr, const char* version, const QByteArray& daten, const TUpdateProof& proof)
    {
        fb::Transaction tr(temp.db());
        fb::Statement st(temp.db(), tr);
        st.prepare(
            s("INSERT INTO UPDATES (ID, NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, PRUEFINDEX) "
              "VALUES (:ID, :NR, :VERSION, :DATEN, :PRUEFLISTE, :SIGNATUR, :PRUEFNAME, :PRUEFINDEX)"));
        st.setParam(s("ID"), id);
        st.setParam(s("NR"), nr);
        st.setParam(s("VERSION"), s(version));
        st.setParam(s("DATEN"), daten);
        st.setParam(s("PRUEFLISTE"), proof.List);
        st.setParam(s("SIGNATUR"), proof.Signature);
        st.setParam(s("PRUEFNAME"), proof.Name);
        st.setParam(s("PRUEFINDEX"), proof.Index);
        st.execute();
        tr.commit();
    }
    // A new engine for each call, as at a new program start; the error log and refusals of an
    // earlier run therefore do not carry over.
    std::unique_ptr<TDMInstallUpdates> engine()
    {
        return std::make_unique<TDMInstallUpdates>(&temp.db(), s("PC1"), &window);
    }
    QVariantList column(const char* sql) { return fb::testing::firstColumn(temp.db(), s(sql)); }
    QVariantList marked() { return column("SELECT ID FROM ANWENDER_UPDATES WHERE NAME='PC1' ORDER BY ID"); }
    // All rows still in UPDATES, marked or not. A row missing here was deleted, as an older
    // package or for a new download.
    QVariantList waiting() { return column("SELECT ID FROM UPDATES ORDER BY ID"); }
    static QVariantList ids(std::initializer_list<int> list)
    {
        QVariantList result;
        for (int id : list)
            result << id;
        return result;
    }
    // The name depends on the current day, just as the engine builds it during the install.
    QString backup(const char* name) const
    {
        return path("data/Backup/") + TDMInstallUpdates::BackupName(s(name), QDate::currentDate());
    }

    schema::testing::SchemaTestDatabase temp;
    RecordingWindow window;
};

} // namespace

// The date goes before the first dot, not the last: "libfoo.so.3" splits into "libfoo" and ".so.3"
// and becomes "libfoo_13_12_2026.so.3". Without any dot it is appended at the end. Number 21 has
// no name of its own and gets the general one for unknown program files.
TEST(InstallUpdatesNames, BackupNamesKeepEverythingFromTheFirstDot)
{
    const QDate day(2026, 12, 13);
    EXPECT_EQ(TDMInstallUpdates::BackupName(s("libfoo.so.3"), day), s("libfoo_13_12_2026.so.3"));
    EXPECT_EQ(TDMInstallUpdates::BackupName(s("Ruvexa"), day), s("Ruvexa_13_12_2026"));
    EXPECT_EQ(TDMInstallUpdates::BackupName(s("Ruvexa.exe"), day), s("Ruvexa_13_12_2026.exe"));
    EXPECT_EQ(TDMInstallUpdates::CategoryName(9), s("Zusätzliche Programmdateien"));
    EXPECT_EQ(TDMInstallUpdates::CategoryName(21), s("Unbestimmte Programmdateien"));
}

// Every unzip category lands in its own folder; 20 is marked without action, 10 to 19 never. A package
// of number 0 counts as an older one of the number before the first (0) and is deleted.
TEST_F(InstallUpdatesTest, EachCategoryLandsInItsFolder)
{
    struct Case
    {
        int nr;
        const char* file; // below the temporary folder; null for none
    };
    const std::vector<Case> cases = {
        {1, "prog/p1.bin"},
        {2, "prog/lib/libp2.so.1"},
        {4, "vorlagen/p4.rtf"},
        {5, "data/p5.dat"},
        {7, "data/Reports/p7.fr3"},
        {9, "prog/p9.bin"},
        {30, "prog/p30.bin"},
        {10, nullptr},
        {11, nullptr},
        {20, nullptr},
        {0, nullptr},
    };
    int id = 0;
    for (const Case& c : cases) {
        // The archive entry has only the bare file name, so the folder in which the file turns up
        // comes from the component number alone. Cases without a file still carry a valid archive,
        // which shows that they are skipped by number and not because of their contents.
        const QString name = c.file ? QFileInfo(s(c.file)).fileName() : s("x.txt");
        addPackage(++id, c.nr, "3.8.2", zipOf({{name, QByteArray("Inhalt ") + QByteArray::number(c.nr)}}));
    }
    auto installer = engine();
    installer->Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        if (c.file) EXPECT_EQ(readAt(path(c.file)), QByteArray("Inhalt ") + QByteArray::number(c.nr));
    }
    // Ids follow the order of the table. 1 to 7 are the unpacked packages and 10 is number 20,
    // marked without action. 8 and 9 are numbers 10 and 11, which keep waiting unmarked, and 11 is
    // number 0, whose row is gone.
    EXPECT_EQ(marked(), ids({1, 2, 3, 4, 5, 6, 7, 10}));
    EXPECT_EQ(waiting(), ids({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(window.calls.first(), s("Step 1 Working"));
    EXPECT_TRUE(window.calls.contains(s("Step 3 OK"))) << window.calls.join(u'|').toStdString();
    // Steps are component number plus one, so "Step 3" belongs to number 2 and "Step 21" to number
    // 20.
    EXPECT_TRUE(window.calls.contains(s("Step 21 OK")));
    EXPECT_EQ(window.calls.last(), s("Step 11 OK"));
    EXPECT_TRUE(window.progress.contains(s("0  0 Entpacken beendet")));
    EXPECT_TRUE(window.progress.contains(s("7 p7.fr3 100 Entpacken läuft")));
    EXPECT_FALSE(QFileInfo::exists(TDMInstallUpdates::JournalFile()));
}

// The waiting packages of one component: only the newest is kept (not for 4 and 7), ordered by all
// four parts; a component whose installed version is not below is marked without being unzipped.
TEST_F(InstallUpdatesTest, OnlyTheNewestPackageOfAComponentIsInstalled)
{
    struct Package
    {
        int id;
        int nr;
        const char* version;
        const char* content;
    };
    struct Case
    {
        const char* name;
        std::vector<Package> packages;
        // When true, a program file that carries a version is put at "prog/Ruvexa", and the
        // packages of number 1 are measured against it.
        bool installedProgram;
        QVariantList waiting;
        QVariantList marked;
        const char* file;
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"3.8.1 und 3.8.2 von 1",
         {{1, 1, "3.8.1", "a"}, {2, 1, "3.8.2", "b"}},
         false,
         ids({2}),
         ids({2}),
         "prog/f",
         "b"},
        {"3.8.1 und 3.8.2 von 7: beide, das höhere zuerst",
         {{1, 7, "3.8.1", "a"}, {2, 7, "3.8.2", "b"}},
         false,
         ids({1, 2}),
         ids({1, 2}),
         "data/Reports/f",
         "a"},
        {"vierteilig",
         {{1, 1, "3.8.0.5", "a"}, {2, 1, "3.8.0.12", "b"}},
         false,
         ids({2}),
         ids({2}),
         "prog/f",
         "b"},
        {"unlesbare Version zuletzt",
         {{1, 1, "x.y", "a"}, {2, 1, "3.8.1", "b"}},
         false,
         ids({2}),
         ids({2}),
         "prog/f",
         "b"},
        {"nicht über der installierten",
         {{1, 1, "3.8.0.12", "a"}},
         true,
         ids({1}),
         ids({1}),
         "prog/f",
         "<fehlt>"},
        {"über der installierten", {{1, 1, "3.8.0.13", "a"}}, true, ids({1}), ids({1}), "prog/f", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected marks rely on a deleted package taking its marks along: the case of number
        // 7 leaves 1 and 2 marked, and the next one expects only 2.
        temp.db().executeImmediate(s("DELETE FROM UPDATES"));
        // The target and the program are removed as well, so that neither a leftover file nor an
        // installed version from the case before decides the next one.
        QFile::remove(path(c.file));
        QFile::remove(path("prog/Ruvexa"));
        if (c.installedProgram) ASSERT_TRUE(QFile::copy(s(LIVEUPDATE_STAMPED_PROGRAM), path("prog/Ruvexa")));
        for (const Package& p : c.packages)
            addPackage(p.id, p.nr, p.version, zipOf({{s("f"), QByteArray(p.content)}}));
        auto installer = engine();
        installer->Install();
        EXPECT_EQ(waiting(), c.waiting);
        EXPECT_EQ(marked(), c.marked);
        EXPECT_EQ(readAt(path(c.file)), c.content);
    }
}

// A replaced file keeps a dated backup; a second replacement on the same day overwrites it.
TEST_F(InstallUpdatesTest, ReplacedProgramKeepsOneBackupADay)
{
    writeFile("prog/Ruvexa", "v1");
    writeFile("prog/lib/libfoo.so.3", "alt");
    addPackage(1, 1, "3.8.1", zipOf({{s("Ruvexa"), "v2"}}));
    addPackage(2, 2, "3.8.1", zipOf({{s("libfoo.so.3"), "neu"}}));
    engine()->Install();
    EXPECT_EQ(readAt(path("prog/Ruvexa")), QByteArray("v2"));
    EXPECT_EQ(readAt(backup("Ruvexa")), QByteArray("v1"));
    EXPECT_EQ(readAt(backup("libfoo.so.3")), QByteArray("alt"));
    EXPECT_TRUE(backup("libfoo.so.3").endsWith(s(".so.3")));

    // The second run on the same day finds "v2" in place and writes it to the same backup name, so
    // "v1" is gone afterwards. Package 1 is already marked and keeps both its row and its mark.
    addPackage(3, 1, "3.8.2", zipOf({{s("Ruvexa"), "v3"}}));
    engine()->Install();
    EXPECT_EQ(readAt(path("prog/Ruvexa")), QByteArray("v3"));
    EXPECT_EQ(readAt(backup("Ruvexa")), QByteArray("v2"));
    EXPECT_EQ(marked(), ids({1, 2, 3}));
}

// The third file held by another program: the package changes nothing and stays waiting.
TEST_F(InstallUpdatesTest, APackageWithAFileInUseChangesNothing)
{
    for (const char* name : {"prog/a", "prog/b", "prog/c"})
        writeFile(name, QByteArray("alt ") + name);
    addPackage(1, 1, "3.8.1", zipOf({{s("a"), "neu a"}, {s("b"), "neu b"}, {s("c"), "neu c"}}));
    // An flock belongs to the open file and not to the process, so a lock held through this
    // descriptor also stands against a second open in the same process. That is enough to play the
    // other program without starting one. It must stay open until Install has returned.
    const int fd = ::open(QFile::encodeName(path("prog/c")).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    auto installer = engine();
    installer->Install();
    ::close(fd);
    EXPECT_EQ(readAt(path("prog/a")), QByteArray("alt prog/a"));
    EXPECT_EQ(readAt(path("prog/b")), QByteArray("alt prog/b"));
    EXPECT_EQ(readAt(path("prog/c")), QByteArray("alt prog/c"));
    // "a" and "b" had already passed their check before "c" was refused, so this covers the undo
    // of replaced files and the removal of the staging folder, not merely a check made up front.
    EXPECT_FALSE(QFileInfo::exists(path("prog/.rvlu-staging")));
    EXPECT_TRUE(marked().isEmpty());
    // Step 2 is component 1.
    EXPECT_TRUE(window.calls.contains(s("Step 2 Fehler")));
    EXPECT_EQ(installer->ZPErrorLog->Lines(),
              QStringList{s("Datei \"%1\" konnte nicht entpackt werden.").arg(path("prog/c"))});
    EXPECT_TRUE(boxes.isEmpty()) << "a file in use is no reason to download again";
}

// The installer is killed after the second file: the next start rolls the package back, and the
// package, not marked, installs at the next run.
TEST_F(InstallUpdatesTest, AKilledInstallIsRecoveredAndInstalledNextTime)
{
    for (const char* name : {"prog/a", "prog/b", "prog/c"})
        writeFile(name, QByteArray("alt ") + name);
    const QByteArray package = zipOf({{s("a"), "neu a"}, {s("b"), "neu b"}, {s("c"), "neu c"}});
    addPackage(1, 1, "3.8.1", package);
    const QString staging = path("prog/.rvlu-staging/");
    for (const char* name : {"a", "b", "c"})
        writeAt(staging + s(name), QByteArray("neu ") + name);
    // The child replays only the journal part of an install, with staged files laid out by hand,
    // because AfterReplace is the place where it can end itself after exactly two files. It leaves
    // the inherited database connection alone, and _exit would skip the destructors, which would
    // otherwise clear away the parent's folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TInstallJournal journal(TDMInstallUpdates::JournalFile());
        journal.AfterReplace = [](int replaced) {
            if (replaced == 2) ::raise(SIGKILL);
        };
        journal.Commit({{path("prog/a"), staging + s("a")},
                        {path("prog/b"), staging + s("b")},
                        {path("prog/c"), staging + s("c")}},
                       staging, {});
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readAt(path("prog/b")), QByteArray("neu b"));

    // Needs no engine and no database, only the journal file, whose process has ended and been
    // collected above. The package was never marked, so the run after it takes the package up
    // again in full.
    EXPECT_TRUE(TDMInstallUpdates::RecoverInterruptedInstall());
    for (const char* name : {"prog/a", "prog/b", "prog/c"})
        EXPECT_EQ(readAt(path(name)), QByteArray("alt ") + name);
    EXPECT_TRUE(marked().isEmpty());

    engine()->Install();
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(readAt(path("prog/") + s(name)), QByteArray("neu ") + name);
    EXPECT_EQ(marked(), ids({1}));
}

// An archive that cannot be read: the question, and Yes deletes the row for a new download.
TEST_F(InstallUpdatesTest, AnUnreadableArchiveAsksForANewDownload)
{
    for (int yes : {0, 1}) {
        SCOPED_TRACE(yes);
        temp.db().executeImmediate(s("DELETE FROM UPDATES"));
        boxes.clear();
        answer = yes ? mrYes : mrNo;
        // The proof is made for exactly these bytes, so the package passes the proof check and
        // fails only when it is unpacked. This is the difference from a refused package, which is
        // not offered for a new download.
        addPackage(1, 7, "3.8.1", "kein Archiv");
        engine()->Install();
        EXPECT_EQ(
            boxes,
            QStringList{s("Reportskann nicht installiert werden!\r\nSoll die erforderliche Update-Datei neu "
                          "heruntergeladen werden ?")});
        // The row is deleted only after Yes; after No it stays and waits. Neither answer marks the
        // package.
        EXPECT_EQ(waiting(), yes ? QVariantList() : ids({1}));
        EXPECT_TRUE(marked().isEmpty());
    }
}

// Batch packages: only "OnUpdate" runs (through the shell) and is deleted; its exit code decides.
TEST_F(InstallUpdatesTest, OnlyTheOnUpdateProgramRuns)
{
    struct Case
    {
        const char* script;
        bool marked;
    };
    int id = 0;
    // $0 is the path of the script, so "lief.txt" appears in the folder the package was unpacked
    // to, which is how the test sees that it ran there. An exit code other than 0, here 3, leaves
    // the package unmarked.
    for (const Case& c :
         {Case{"echo lief > \"$(dirname \"$0\")/lief.txt\"\n", true}, Case{"exit 3\n", false}}) {
        SCOPED_TRACE(c.script);
        QFile::remove(path("temp/lief.txt"));
        addPackage(++id, 8, "3.8.1", zipOf({{s("OnUpdate.sh"), c.script}, {s("Readme.txt"), "lies mich"}}));
        engine()->Install();
        EXPECT_EQ(marked().contains(id), c.marked);
        // The script is deleted after success and after failure alike, while the other files of
        // the package stay in the folder.
        EXPECT_FALSE(QFileInfo::exists(path("temp/OnUpdate.sh")));
        EXPECT_EQ(readAt(path("temp/Readme.txt")), QByteArray("lies mich"));
        if (c.marked) EXPECT_EQ(readAt(path("temp/lief.txt")), QByteArray("lief\n"));
        temp.db().executeImmediate(s("DELETE FROM UPDATES WHERE ID=%1").arg(id));
    }
}

// Setup programs run with the component folder; information packages are never marked; a failed
// package stops the database scripts after it.
TEST_F(InstallUpdatesTest, SetupProgramsRunAndAFailureStopsTheScripts)
{
    // The contents of number 21 are the program itself and not an archive: they are stored as
    // "data/Temp/Setup.exe", made executable and started with the component folder as first
    // argument. The script writes that argument to "setup.txt" beside itself.
    addPackage(1, 21, "3.8.1", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/setup.txt\"\n");
    addPackage(2, 10, "3.8.1", "Information");
    addPackage(3, 2, "3.8.1", "kein Archiv");
    // The script would add a row with id 99 to UPDATES, so the list of waiting ids further down
    // shows whether it ran.
    addPackage(4, 6, "3.8.1", zipOf({{s("Update_1.sql"), "INSERT INTO UPDATES (ID, NR) VALUES (99, 0);\n"}}));
    engine()->Install();
    EXPECT_EQ(readAt(path("data/Temp/setup.txt")), (ComponentFolder(21) + u'\n').toUtf8());
    EXPECT_TRUE(QFileInfo(path("data/Temp/Setup.exe")).permissions() & QFile::ExeOwner);
    EXPECT_EQ(marked(), ids({1}));
    EXPECT_EQ(waiting(), ids({1, 2, 3, 4})) << "the script did not run";
    // Step 7 belongs to the database scripts, number 6. They are shown as failed although nothing
    // was wrong with them, because package 3, the unreadable archive of number 2, failed before
    // them.
    EXPECT_TRUE(window.calls.contains(s("Step 7 Fehler")));
    EXPECT_TRUE(window.calls.contains(s("Step 3 Fehler")));
}

// Another program of this workstation still runs: nothing is installed.
TEST_F(InstallUpdatesTest, RefusesWhileAnotherProgramOfTheStationRuns)
{
    addPackage(1, 7, "3.8.1", zipOf({{s("r.fr3"), "r"}}));
    // Process 1 runs as long as the system does, so this entry counts as a program that is still
    // open on PC1.
    temp.db().executeImmediate(s("INSERT INTO ANWENDER_AKTIV (ID, NAME, PROZESS) VALUES (-5, 'PC1', 1)"));
    auto installer = engine();
    installer->Install();
    EXPECT_EQ(installer->ZPErrorLog->Lines(), QStringList{s("Ruvexa-Programme sind nicht beendet")});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(s("Updates können nur installiert werden, wenn alle \r\nRuvexa-Programme")));
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("data/Reports/r.fr3")));

    // A run of another station or of an ended process does not count.
    temp.db().executeImmediate(s("UPDATE ANWENDER_AKTIV SET NAME='PC2' WHERE ID=-5"));
    // The same entry now belongs to PC2 and no longer stands in the way. The engine is used a
    // second time, so a refused run must not leave it in a state that blocks the next one.
    installer->Install();
    EXPECT_EQ(marked(), ids({1}));
}

// With nothing waiting the list is just its end mark, "Pending 10 1". The five packages are added
// out of order and come back sorted by component number. The information package of number 10 is
// not reported as a category, since 10 is the end mark, whose 0 says that packages wait.
TEST_F(InstallUpdatesTest, ListPendingNamesTheWaitingCategories)
{
    engine()->ListPending();
    EXPECT_EQ(window.calls, QStringList{s("Pending 10 1")});
    window.calls.clear();
    for (auto [id, nr] : {std::pair{1, 6}, {2, 1}, {3, 10}, {4, 20}, {5, 9}})
        addPackage(id, nr, "3.8.1", "x");
    engine()->ListPending();
    EXPECT_EQ(window.calls, (QStringList{s("Pending 1 1"), s("Pending 6 1"), s("Pending 9 1"),
                                         s("Pending 20 1"), s("Pending 10 0")}));
}

// Registry lines: a value is written when missing or when "update" follows; the rest of the run ends
// at a line that cannot be written, after the lines before it.
TEST_F(InstallUpdatesTest, RegistryLines)
{
    struct Case
    {
        const char* line;
        const char* name;
        const char* expected; // the value afterwards as text; null: missing
        bool raises;
    };
    // These values are shared by all cases, so the order of the table matters: "Alt" must first
    // survive a line without "update" and is then overwritten, and the same goes for "Zahl", which
    // keeps 7 and then becomes 5.
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\Software\\X", true));
    reg.WriteString("Alt", "vorher");
    reg.WriteInteger("Zahl", 7);
    // Some lines are passed over in silence and others raise: one with too few fields or an
    // unknown root name writes nothing, while HKEY_DYN_DATA and a value that is neither in double
    // quotes nor a number throw. The word "update" and the root name count in either case of
    // letters, and a trailing carriage return does no harm.
    const std::vector<Case> cases = {
        {"HKEY_CURRENT_USER;Software\\X;Y;\"abc\"", "Y", "abc", false},
        {"HKEY_CURRENT_USER;Software\\X;Alt;\"abc\"", "Alt", "vorher", false},
        {"hkey_current_user;Software\\X;Alt;\"abc\";UPDATE", "Alt", "abc", false},
        {"HKEY_CURRENT_USER;Software\\X;Z;5", "Z", "5", false},
        {"HKEY_CURRENT_USER;Software\\X;Zahl;5", "Zahl", "7", false},
        {"HKEY_CURRENT_USER;Software\\X;Zahl;5;update\r", "Zahl", "5", false},
        {"HKEY_CURRENT_USER;Software\\X;Q;'einfach'  ", "Q", nullptr, true}, // neither quoted nor a number
        {"HKEY_CURRENT_USER;Software\\X;E; \"abc\"", "E", " \"abc\"",
         false}, // quotes kept: the blank comes first
        {"HKEY_CURRENT_USER;Software\\X;Kurz", "Kurz", nullptr, false},
        {"HKEY_IRGENDWO;Software\\X;W;1", "W", nullptr, false},
        {"HKEY_DYN_DATA;Software\\X;D;1;update", "D", nullptr, true},
        {"HKEY_CURRENT_USER;Software\\X;N;zwölf", "N", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray text = QByteArray(c.line);
        if (c.raises) {
            EXPECT_THROW(TDMInstallUpdates::ApplyRegistryText(text), ERuVexaError);
        } else {
            EXPECT_NO_THROW(TDMInstallUpdates::ApplyRegistryText(text));
        }
        Registry check(RegistryRoot::CurrentUser);
        ASSERT_TRUE(check.OpenKey("\\Software\\X", false));
        // Lines that raise and lines that are passed over both leave the value missing, which null
        // stands for here.
        if (!c.expected) {
            EXPECT_FALSE(check.ValueExists(c.name));
        } else if (check.GetDataType(c.name) == Registry::DataType::Integer) {
            // Numbers are compared as text so that one column of the table serves both kinds of
            // value.
            EXPECT_EQ(std::to_string(check.ReadInteger(c.name)), c.expected);
        } else {
            EXPECT_EQ(check.ReadString(c.name), c.expected);
        }
    }
    // A package: the lines before a failing one are written, the packages before it are marked.
    addPackage(1, 1, "3.8.1", zipOf({{s("p"), "p"}}));
    // Three lines, the middle one with a value that cannot be written: "Vor" must be there
    // afterwards and "Nach" must not, because there is no way back for lines already written.
    addPackage(2, 3, "3.8.1",
               "HKEY_CURRENT_USER;Software\\P;Vor;1\r\nHKEY_CURRENT_USER;Software\\P;Bruch;x1\r\n"
               "HKEY_CURRENT_USER;Software\\P;Nach;1\r\n");
    addPackage(3, 7, "3.8.1", zipOf({{s("r"), "r"}}));
    auto installer = engine();
    // Unlike a refused package, this error leaves Install altogether. Number 1 was finished and
    // marked before it; package 3, of the higher number 7, is not reached and stays unmarked.
    EXPECT_THROW(installer->Install(), ERuVexaError);
    EXPECT_EQ(Registry::readInteger(RegistryRoot::CurrentUser, "Software\\P", "Vor", -1), 1);
    EXPECT_EQ(Registry::readInteger(RegistryRoot::CurrentUser, "Software\\P", "Nach", -1), -1);
    EXPECT_EQ(marked(), ids({1}));
}

// Database scripts: each runs after a safety copy inside a "DBUPDATE" run; the package counts only when
// every script succeeded, and the safety copy brings back the database as it was before.
TEST_F(InstallUpdatesTest, EveryDatabaseScriptMustSucceed)
{
    answer = mrYes;
    temp.db().executeImmediate(s("CREATE TABLE T_UPD (A INTEGER NOT NULL PRIMARY KEY)"));
    // The second script names a table that does not exist and so fails after the first has already
    // written its row.
    addPackage(1, 6, "3.8.1",
               zipOf({{s("Update_1.sql"), "INSERT INTO T_UPD (A) VALUES (1);\n"},
                      {s("Update_2.sql"), "/*F3*/ INSERT INTO NICHT_DA (A) VALUES (1);\n"}}));
    auto installer = engine();
    installer->Install();
    ASSERT_TRUE(temp.db().isAttached()) << "the installer's connection is back";
    EXPECT_TRUE(marked().isEmpty());
    // The row of the first script stays although the package failed: the engine does not take back
    // a finished script. The way back is the safety copy checked below.
    EXPECT_EQ(column("SELECT A FROM T_UPD"), ids({1})) << "the first script ran";
    EXPECT_TRUE(
        boxes.contains(s("Beim Update sind Fehler aufgetreten!\r\nBitte starten Sie den Computer neu und "
                         "versuchen Sie es nochmal.")))
        << boxes.join(u'|').toStdString();
    // The 1 is a count here, not an id: there is a single "DBUPDATE" run, and it has been closed
    // even though a script failed.
    EXPECT_EQ(column("SELECT COUNT(*) FROM ANWENDER_AKTIV WHERE NAME='DBUPDATE' AND OFFTIME IS NOT NULL"),
              ids({1}));
    EXPECT_TRUE(window.calls.contains(s("Step 7 Fehler")));

    const QStringList copies =
        QDir(path("sicherung")).entryList({s("ruvexa_*.upd")}, QDir::Files, QDir::Name);
    // One copy for each script. The list is sorted by name, and within one day the names sort by
    // time, so copies[0] is the copy made before the first script.
    ASSERT_EQ(copies.size(), 2) << copies.join(u',').toStdString();
    EXPECT_TRUE(QRegularExpression(s("^ruvexa_\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d\\.upd$"))
                    .match(copies[0])
                    .hasMatch());
    TDMBackupRestore restore;
    const QString restored = path("restored.fdb");
    // Restored into a file of its own, so the database under test stays open and unchanged. The
    // second connection takes over its parameters and changes only the file.
    ASSERT_TRUE(restore.Restore(restored, path("sicherung/") + copies[0], false));
    fb::ConnectionParams params = temp.params();
    params.database = restored;
    fb::Database copy(params);
    copy.attach();
    EXPECT_TRUE(fb::testing::firstColumn(copy, s("SELECT A FROM T_UPD")).isEmpty())
        << "the copy was made before";
    copy.detach();

    // Both scripts succeed: the package is marked.
    temp.db().executeImmediate(s("DELETE FROM UPDATES"));
    addPackage(2, 6, "3.8.2",
               zipOf({{s("Update_3.sql"), "INSERT INTO T_UPD (A) VALUES (3);\n"},
                      {s("Update_4.sql"), "INSERT INTO T_UPD (A) VALUES (4);\n"}}));
    // The same engine goes on after the failure. The 1 from the failed package is still in the
    // table, so the two new scripts make it 1, 3, 4.
    installer->Install();
    EXPECT_EQ(marked(), ids({2}));
    EXPECT_EQ(column("SELECT A FROM T_UPD ORDER BY A"), ids({1, 3, 4}));
}

// Whoever could write UPDATES could put a package there: nothing of one whose signed proof does not hold
// under the installation's key is written, run or executed, and it stays unmarked for the next download.
TEST_F(InstallUpdatesTest, APackageWithoutItsProofIsRefusedBeforeAnythingOfItRuns)
{
    answer = mrYes;
    temp.db().executeImmediate(s("CREATE TABLE T_UPD (A INTEGER NOT NULL PRIMARY KEY)"));
    struct Package
    {
        int nr;
        QByteArray data;
        // A file that would exist if the package had been unpacked or run. Null for the packages
        // that write to the registry or the database, which are checked separately.
        const char* leftUntouched;
    };
    // One package for each way of acting: unpacked file, registry line, database script, batch
    // program and setup program. Each leaves its own trace, and the loop looks for all of these
    // traces after every run.
    const QList<Package> packages{
        {1, zipOf({{s("Ruvexa"), "fremd"}}), "prog/Ruvexa"},
        {3, "HKEY_CURRENT_USER;Software\\P;Fremd;1\r\n", nullptr},
        {6, zipOf({{s("Update_1.sql"), "INSERT INTO T_UPD (A) VALUES (1);\n"}}), nullptr},
        {8, zipOf({{s("OnUpdate.sh"), "echo lief > \"$(dirname \"$0\")/lief.txt\"\n"}}), "temp/OnUpdate.sh"},
        {21, "#!/bin/sh\necho lief > \"$(dirname \"$0\")/setup.txt\"\n", "data/Temp/Setup.exe"},
    };
    // A complete key pair whose public half the installation does not have.
    const liveupdate::testing::SigningKey stranger;
    struct Tampering
    {
        const char* name;
        // Builds the stored proof from the component number and the data, so that every kind of
        // tampering can be applied to every package.
        std::function<TUpdateProof(int nr, const QByteArray&)> proof;
        const char* reason;
    };
    const QString bound = s("nicht als Komponente");
    const QList<Tampering> tamperings{
        {"ohne Nachweis", [](int, const QByteArray&) { return TUpdateProof(); }, "keinen Nachweis"},
        {"Inhalt nach dem Signieren geändert",
         [this](int nr, const QByteArray& d) { return proven(nr, s("3.8.9"), d + "x"); },
         "stimmt nicht mit der signierten Prüfliste überein"},
        {"fremder Schlüssel",
         [&](int nr, const QByteArray& d) {
             return liveupdate::testing::ProofFor(stranger, s("Paket.zip"), d, nr, s("3.8.9"));
         },
         "Signatur der Prüfliste"},
        {"Liste ohne neue Signatur geändert",
         [this](int nr, const QByteArray& d) {
             // The proof is made for other data, and then the list is rewritten with the right
             // hash of this package. Comparing the hash alone would accept it; only the signature
             // over the list shows the change.
             TUpdateProof p = proven(nr, s("3.8.9"), "anders");
             p.List = Sha256Hex(d) + "  " + p.Name.toUtf8() + "\n";
             return p;
         },
         "Signatur der Prüfliste"},
        {"anderer Name",
         [this](int nr, const QByteArray& d) {
             // List and signature stay intact, but the stored name no longer has an entry in the
             // list, so there is no signed hash to compare with.
             TUpdateProof p = proven(nr, s("3.8.9"), d);
             p.Name = s("files/LiveUpdate3/Anderes.zip");
             return p;
         },
         "stimmt nicht mit der signierten Prüfliste überein"},
        // Signed as another component (a data package stored as the program, a setup ...).
        {"als andere Komponente signiert",
         [this](int nr, const QByteArray& d) { return proven(nr == 5 ? 7 : 5, s("3.8.9"), d); },
         "nicht als Komponente"},
        {"für eine andere Version signiert",
         [this](int nr, const QByteArray& d) { return proven(nr, s("3.8.8"), d); }, "in Version 3.8.9"},
        {"ohne Updateliste",
         [this](int nr, const QByteArray& d) {
             // The list and the contents still fit. What is gone is the update index, which ties
             // the package to a component and version, so a correctly signed file could otherwise
             // be stored under any number.
             TUpdateProof p = proven(nr, s("3.8.9"), d);
             p.Index.clear();
             return p;
         },
         "nicht als Komponente"},
        {"Updateliste ohne neue Signatur geändert",
         [this](int nr, const QByteArray& d) {
             // The proof was made for another component, and the index is then rewritten to name
             // the wanted number and version. List and signature remain those of the first index,
             // so the changed text must not be believed.
             TUpdateProof p = proven(nr == 5 ? 7 : 5, s("3.8.9"), d);
             p.Index = QStringLiteral("%1;3.8.9;Paket.zip;files/LiveUpdate3/\r\n").arg(nr).toUtf8();
             return p;
         },
         "nicht als Komponente"},
    };
    int id = 0;
    for (const Package& package : packages)
        for (const Tampering& tampering : tamperings) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(package.nr).arg(tampering.name).toStdString());
            addPackage(++id, package.nr, "3.8.9", package.data, tampering.proof(package.nr, package.data));
            boxes.clear();
            window.calls.clear();
            auto installer = engine();
            // A refusal is a result and not an error: Install goes on to its end, keeps the row
            // and reports the reason in Refusals, in the log and in one message box.
            EXPECT_NO_THROW(installer->Install());
            EXPECT_TRUE(marked().isEmpty());
            EXPECT_EQ(waiting(), ids({id}));
            ASSERT_EQ(installer->Refusals().size(), 1);
            const QString refusal = installer->Refusals().value(0);
            EXPECT_TRUE(refusal.startsWith(TDMInstallUpdates::CategoryName(package.nr) + s(" (3.8.9): ")))
                << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(s(tampering.reason))) << refusal.toStdString();
            EXPECT_EQ(installer->ZPErrorLog->Lines(), QStringList{refusal});
            // The window says why, not only "--> Fehler".
            EXPECT_EQ(boxes, QStringList{s("Folgende Updates wurden nicht installiert:\r\n") + refusal});
            EXPECT_TRUE(window.calls.contains(s("Step %1 Fehler").arg(package.nr + 1)))
                << window.calls.join(u'|').toStdString();
            if (package.leftUntouched) EXPECT_FALSE(QFileInfo::exists(path(package.leftUntouched)));
            EXPECT_FALSE(QDir(path("prog/.rvlu-staging")).exists());
            EXPECT_FALSE(QFileInfo::exists(path("temp/lief.txt")));
            EXPECT_FALSE(QFileInfo::exists(path("data/Temp/setup.txt")));
            EXPECT_EQ(Registry::readInteger(RegistryRoot::CurrentUser, "Software\\P", "Fremd", -1), -1);
            EXPECT_TRUE(column("SELECT A FROM T_UPD").isEmpty());
            // The proof is checked before a database script is prepared, so even the safety copy
            // that comes before each script is not made.
            EXPECT_TRUE(QDir(path("sicherung")).entryList(QDir::Files).isEmpty()) << "no safety copy either";
            // The refused row would otherwise still wait in the next round and give a second
            // refusal, where exactly one is expected.
            temp.db().executeImmediate(s("DELETE FROM UPDATES"));
        }

    // The same packages with their proof are installed.
    for (const Package& package : packages)
        addPackage(++id, package.nr, "3.8.9", package.data);
    // The counterpart to the loop: with a fitting proof the same five packages leave all their
    // traces. Without it the checks above would also hold for packages that could not do anything
    // in the first place.
    engine()->Install();
    EXPECT_EQ(readAt(path("prog/Ruvexa")), QByteArray("fremd"));
    EXPECT_EQ(Registry::readInteger(RegistryRoot::CurrentUser, "Software\\P", "Fremd", -1), 1);
    EXPECT_EQ(column("SELECT A FROM T_UPD"), ids({1}));
    EXPECT_EQ(readAt(path("temp/lief.txt")), QByteArray("lief\n"));
    EXPECT_EQ(readAt(path("data/Temp/setup.txt")), QByteArray("lief\n"));
}

// A journeyman's installer may not remove packages: an older package of a program is not installed over
// the newer one but counts as done for the workstation, and both stay for a role that removes them.
TEST_F(InstallUpdatesTest, AJourneymansInstallerSkipsTheOlderPackageItMayNotRemove)
{
    temp.db().executeImmediate(s("GRANT ROLLE_GESELLE TO ANNA"));
    addPackage(1, 1, "3.8.2", zipOf({{s("Ruvexa"), "neu"}}));
    addPackage(2, 1, "3.8.1", zipOf({{s("Ruvexa"), "alt"}}));
    // A second connection to the same database with ANNA's role, so that the engine runs with her
    // rights. Package rows and marks are still read through the fixture's own connection.
    auto anna = temp.attachAnother(s("ANNA"), s("ROLLE_GESELLE"));
    {
        // The inner block ends the engine before its connection is detached below; it holds only a
        // plain pointer to it.
        TDMInstallUpdates installer(anna.get(), s("PC1"), &window);
        EXPECT_NO_THROW(installer.Install());
    }
    EXPECT_EQ(readAt(path("prog/Ruvexa")), QByteArray("neu"));
    // The older package 2 is marked although it was not unpacked, so it is not offered to this
    // workstation again. With the right to remove packages its row would be gone, as in
    // OnlyTheNewestPackageOfAComponentIsInstalled.
    EXPECT_EQ(marked(), ids({1, 2}));
    EXPECT_EQ(waiting(), ids({1, 2}));
    anna->detach();
}

// A signed package stored again after a newer one of its component was installed here would put the old
// state back: it is refused for good (marked done for this workstation, nothing of it applied) and the
// window says why. Another workstation that never installed the newer one still installs it.
TEST_F(InstallUpdatesTest, APackageOlderThanTheOneInstalledHereIsRefused)
{
    addPackage(1, 3, "3.8.9", "HKEY_CURRENT_USER;Software\\P;Stand;\"neu\";update\r\n");
    addPackage(2, 7, "3.8.9", zipOf({{s("r.fr3"), "neu"}}));
    engine()->Install();
    ASSERT_EQ(marked(), ids({1, 2}));
    // The starting point is checked with ASSERT, because the rest of the test means nothing unless
    // 3.8.9 has really been installed here.
    ASSERT_EQ(Registry::readString(RegistryRoot::CurrentUser, "Software\\P", "Stand", ""), "neu");

    struct Case
    {
        int id;
        int nr;
        const char* version;
        QByteArray data;
        bool installed;
    };
    // The two older packages end differently. 3 is dropped because the newer 6 of the same number
    // waits with it. Number 7 keeps all its waiting packages, so 4 remains, is compared with the
    // installed 3.8.9 and is refused. 5 has the same version as the installed one, which is not
    // older, and goes in.
    const QList<Case> cases{
        {3, 3, "3.8.5", "HKEY_CURRENT_USER;Software\\P;Stand;\"alt\";update\r\n", false},
        {4, 7, "3.8.5", zipOf({{s("r.fr3"), "alt"}}), false},
        // the same version again and a newer one go in as before
        {5, 7, "3.8.9", zipOf({{s("s.fr3"), "gleich"}}), true},
        {6, 3, "3.9.0", "HKEY_CURRENT_USER;Software\\P;Neuer;\"ja\"\r\n", true},
    };
    for (const Case& c : cases)
        addPackage(c.id, c.nr, c.version, c.data);
    boxes.clear();
    auto installer = engine();
    installer->Install();
    EXPECT_EQ(Registry::readString(RegistryRoot::CurrentUser, "Software\\P", "Stand", ""), "neu");
    EXPECT_EQ(readAt(path("data/Reports/r.fr3")), QByteArray("neu"));
    EXPECT_EQ(readAt(path("data/Reports/s.fr3")), QByteArray("gleich"));
    EXPECT_EQ(Registry::readString(RegistryRoot::CurrentUser, "Software\\P", "Neuer", ""), "ja");
    // 4 is marked although nothing of it was applied: that is how the refusal becomes final for
    // this workstation. 3 has neither mark nor row.
    EXPECT_EQ(marked(), ids({1, 2, 4, 5, 6})) << "the older registry package is deleted as an older one";
    const QStringList refusals{
        s("Reports (3.8.5): Die Version ist älter als die hier bereits installierte.")};
    EXPECT_EQ(installer->Refusals(), refusals);
    EXPECT_EQ(boxes, QStringList{s("Folgende Updates wurden nicht installiert:\r\n") + refusals[0]});

    // PC2 never installed anything: it takes the old reports package as it comes.
    TDMInstallUpdates other(&temp.db(), s("PC2"), &window);
    boxes.clear();
    // Three packages of number 7 wait for PC2: 2 and 5 with 3.8.9 and 4 with 3.8.5. None may be
    // refused, so the comparison goes by what this workstation had installed before, not by newer
    // packages that go in during the same run.
    other.Install();
    EXPECT_TRUE(other.Refusals().isEmpty()) << other.Refusals().join(u'|').toStdString();
}
