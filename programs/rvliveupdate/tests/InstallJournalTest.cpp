/*
 * Checks the promise of TInstallJournal that a package is replaced whole or not at all, on three
 * small files in a temporary folder. One test each covers the good run, a refused target, a
 * process killed half-way and a journal whose process still runs. Commit and Recover meet only in
 * the journal file, so the killed run uses a real child process and the parent recovers from what
 * it left on disk.
 */
#include "programs/rvliveupdate/InstallJournal.h"

#include "programs/rvliveupdate/tests/InstallFixture.h"

#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rvliveupdate::testing;

namespace {

// Three targets: "a" and "c" exist, "b" is new; the new files lie staged.
class InstallJournalTest : public ::testing::Test
{
protected:
    // "a" and "sub/c" take the path with a rollback copy and "b" the one for new files, so each
    // run covers both. The staging folder lies below "app/", on the targets' file system, because
    // Commit puts the files in place by rename, which does not work across file systems.
    void SetUp() override
    {
        writeAt(target("a"), "alt a");
        writeAt(target("sub/c"), "alt c");
        for (const char* name : {"a", "b", "sub/c"})
            writeAt(staging() + QString::fromLatin1(name), QByteArray("neu ") + name);
        entries = {{target("a"), staging() + s("a")},
                   {target("b"), staging() + s("b")},
                   {target("sub/c"), staging() + s("sub/c")}};
    }
    QString target(const char* name) const { return dir.filePath(s("app/")) + QString::fromLatin1(name); }
    QString staging() const { return dir.filePath(s("app/.staging/")); }
    QString journal() const { return dir.filePath(s("RVLiveUpdate.journal")); }
    static void writeAt(const QString& file, const QByteArray& data)
    {
        InstallationFolders::writeAt(file, data);
    }
    static QByteArray readAt(const QString& file) { return InstallationFolders::readAt(file); }
    // The state before the install: old contents back, the new file "b" gone, and neither journal,
    // staging folder nor the rollback copy of "a" left.
    void expectOld()
    {
        EXPECT_EQ(readAt(target("a")), QByteArray("alt a"));
        EXPECT_FALSE(QFileInfo::exists(target("b")));
        EXPECT_EQ(readAt(target("sub/c")), QByteArray("alt c"));
        EXPECT_FALSE(QFileInfo::exists(journal()));
        EXPECT_FALSE(QFileInfo::exists(staging()));
        EXPECT_FALSE(QFileInfo::exists(TInstallJournal::RollbackName(target("a"))));
    }

    QTemporaryDir dir;
    QList<TInstallJournal::Entry> entries;
};

} // namespace

// The question is put for each target in the order of the entries, and also for "b", which does
// not exist yet.
TEST_F(InstallJournalTest, EveryFileIsReplacedAndNothingIsLeftBehind)
{
    TInstallJournal journalRun(journal());
    QStringList asked;
    ASSERT_TRUE(journalRun.Commit(entries, staging(), [&](const QString& t) {
        asked << QFileInfo(t).fileName();
        return true;
    }));
    EXPECT_EQ(asked, (QStringList{s("a"), s("b"), s("c")}));
    EXPECT_EQ(readAt(target("a")), QByteArray("neu a"));
    EXPECT_EQ(readAt(target("b")), QByteArray("neu b"));
    EXPECT_EQ(readAt(target("sub/c")), QByteArray("neu sub/c"));
    EXPECT_FALSE(QFileInfo::exists(journal()));
    EXPECT_FALSE(QFileInfo::exists(staging()));
    EXPECT_FALSE(QFileInfo::exists(TInstallJournal::RollbackName(target("a"))));
}

// The third target is refused (held by another program): the first two are put back byte for byte.
TEST_F(InstallJournalTest, ARefusedThirdFileRestoresTheFirstTwo)
{
    TInstallJournal journalRun(journal());
    // The refusal comes before "c" is copied, so it has no rollback copy and undo leaves it alone.
    // Going backwards, undo then removes the new "b" and renames the copy of "a" back.
    EXPECT_FALSE(
        journalRun.Commit(entries, staging(), [](const QString& t) { return !t.endsWith(s("/c")); }));
    expectOld();
}

// The installing process dies after the second file: the files are mixed until the journal is read.
TEST_F(InstallJournalTest, AKilledInstallIsRolledBackFromTheJournal)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TInstallJournal journalRun(journal());
        journalRun.AfterReplace = [](int replaced) {
            // SIGKILL cannot be caught, so no destructor or cleanup runs and the journal stays
            // behind. Reaching the _exit(3) below would mean that Commit came back, and the signal
            // check in the parent would fail.
            if (replaced == 2) ::raise(SIGKILL);
        };
        journalRun.Commit(entries, staging(), {});
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(readAt(target("a")), QByteArray("neu a"));
    EXPECT_EQ(readAt(target("b")), QByteArray("neu b"));
    EXPECT_EQ(readAt(target("sub/c")), QByteArray("alt c"));
    ASSERT_TRUE(QFileInfo::exists(journal()));

    // Recover undoes only when the process named in the journal has ended. waitpid above has
    // already collected the child; until then its id would still be taken.
    EXPECT_TRUE(TInstallJournal::Recover(journal()));
    expectOld();
    EXPECT_FALSE(TInstallJournal::Recover(journal())) << "nothing left to recover";
}

// A journal of an installer that still runs is not touched.
TEST_F(InstallJournalTest, AJournalOfARunningProcessIsLeftAlone)
{
    // Process 1 runs as long as the system does. The line says NEW for the existing "a", so a
    // rollback done by mistake would delete the file and be noticed.
    writeAt(journal(), "PID\t1\nNEW\t" + target("a").toUtf8() + "\t" + target("a").toUtf8() + ".x\n");
    EXPECT_FALSE(TInstallJournal::Recover(journal()));
    EXPECT_EQ(readAt(target("a")), QByteArray("alt a"));
    EXPECT_TRUE(QFileInfo::exists(journal()));
}
