/*
 * Runs the folder watch against real temporary folders and compares whole change lists, so the
 * order of records and the absence of extra ones are checked along with the names. The tests
 * change files and read the result on one thread; each read takes what is waiting, so a comparison
 * covers just the steps since the read before it. The interrupt test alone needs a second thread.
 */
#include "platform/watch/DirectoryWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using C = DirectoryChange;

class DirectoryWatchTest : public ::testing::Test
{
protected:
    // Appending creates a missing file and leaves existing contents alone. The bytes reach the
    // file at the latest when `f` is closed on return, so the change can be read right after the
    // call.
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(content);
    }
    QTemporaryDir dir;
    QTemporaryDir outside;
    // Declared last and so destroyed first: the watch is gone before the two folders are deleted.
    DirectoryWatch watch;
};

} // namespace

TEST_F(DirectoryWatchTest, ReportsCreatedChangedRenamedAndRemovedFiles)
{
    ASSERT_TRUE(watch.open(dir.path(), false, DirectoryWatch::FileName | DirectoryWatch::LastWrite));
    EXPECT_FALSE(watch.waitForChanges(0));

    write("Auftrag.csv", "1;2;3");
    ASSERT_TRUE(watch.waitForChanges(0));
    EXPECT_EQ(watch.readChanges(), (QList<C>{{C::Added, "Auftrag.csv"}, {C::Modified, "Auftrag.csv"}}));

    ASSERT_TRUE(QFile::rename(dir.filePath("Auftrag.csv"), dir.filePath("Auftrag.alt")));
    EXPECT_EQ(watch.readChanges(),
              (QList<C>{{C::RenamedOldName, "Auftrag.csv"}, {C::RenamedNewName, "Auftrag.alt"}}));

    // The other end of each move lies outside the watched folder, so no pair of old and new name
    // may come of them.
    ASSERT_TRUE(QFile::rename(dir.filePath("Auftrag.alt"), outside.filePath("weg.csv")));
    ASSERT_TRUE(QFile::rename(outside.filePath("weg.csv"), dir.filePath("zurück.csv")));
    EXPECT_EQ(watch.readChanges(), (QList<C>{{C::Removed, "Auftrag.alt"}, {C::Added, "zurück.csv"}}));

    ASSERT_TRUE(QFile::remove(dir.filePath("zurück.csv")));
    EXPECT_EQ(watch.readChanges(), (QList<C>{{C::Removed, "zurück.csv"}}));
    EXPECT_TRUE(watch.readChanges().isEmpty());
}

TEST_F(DirectoryWatchTest, TheFilterDecidesWhatIsReported)
{
    write("da.txt", "x");
    ASSERT_TRUE(watch.open(dir.path(), false, DirectoryWatch::FileName));
    write("da.txt", "mehr");                       // contents only: not asked for
    ASSERT_TRUE(QDir(dir.path()).mkdir("Ordner")); // a folder: not asked for
    write("neu.txt", "");
    EXPECT_EQ(watch.readChanges(), (QList<C>{{C::Added, "neu.txt"}}));
}

TEST_F(DirectoryWatchTest, SubFoldersGiveNamesRelativeToTheWatchedFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("alt/tief"));
    ASSERT_TRUE(watch.open(dir.path(), true, DirectoryWatch::FileName | DirectoryWatch::DirName));
    write("alt/tief/a.pdf", "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir("neu"));
    EXPECT_EQ(watch.readChanges(), (QList<C>{{C::Added, "alt/tief/a.pdf"}, {C::Added, "neu"}}));
    write("neu/b.pdf", "x"); // the new folder is watched from its creation notice on
    ASSERT_TRUE(QFile::rename(dir.filePath("alt/tief/a.pdf"), dir.filePath("neu/a.pdf")));
    EXPECT_EQ(watch.readChanges(), (QList<C>{{C::Added, "neu/b.pdf"},
                                             {C::RenamedOldName, "alt/tief/a.pdf"},
                                             {C::RenamedNewName, "neu/a.pdf"}}));
}

TEST_F(DirectoryWatchTest, InterruptWakesAWaitingThreadWithoutChanges)
{
    ASSERT_TRUE(watch.open(dir.path(), false, DirectoryWatch::FileName));
    // Starts as true, so that only a false returned by the wait passes. `interrupt` may run before
    // the thread has reached its wait, so an early wake-up must not be lost.
    bool woke = true;
    QThread* waiter = QThread::create([&] { woke = watch.waitForChanges(-1); });
    waiter->start();
    watch.interrupt();
    waiter->wait();
    delete waiter;
    EXPECT_FALSE(woke);
}

TEST_F(DirectoryWatchTest, AMissingFolderIsRefusedWithTheGermanText)
{
    QString error;
    EXPECT_FALSE(watch.open(dir.filePath("fehlt"), false, DirectoryWatch::FileName, &error));
    EXPECT_EQ(error, "Verzeichnis wurde nicht gefunden");
    EXPECT_FALSE(watch.isOpen());
}
