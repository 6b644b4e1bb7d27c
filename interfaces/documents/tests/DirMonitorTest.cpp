// The watched folder on a temporary folder: what reaches OnChange, with the settings the document
// module uses (subtree, file names, added / modified / new name).
#include "interfaces/documents/DirMonitor.h"
#include "platform/watch/DirectoryWatch.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Reported
{
    TFileAction action;
    QString name;
    bool operator==(const Reported&) const = default;
};

class DirMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        monitor.SetDirectory(folder.path());
        monitor.SetWatchSubtree(true);
        monitor.SetFilterNotification(nfFILE_NAME);
        monitor.SetFilterAction(faADDED | faMODIFIED | faRENAMED_NEW_NAME);
        monitor.OnChange = [this](QObject* sender, TFileAction action, const QString& name) {
            EXPECT_EQ(sender, &monitor);
            reported.append({action, name});
        };
    }

    void Touch(const QString& relative)
    {
        QFile f(folder.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Scan");
    }

    QTemporaryDir folder;
    TDirMonitor monitor;
    QList<Reported> reported;
};

TEST_F(DirMonitorTest, AFileInASubfolderIsReportedWithItsPathRelativeToTheFolder)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    monitor.SetActive(true);
    ASSERT_TRUE(monitor.Active());
    Touch(QStringLiteral("sub/scan.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 20000));
    EXPECT_EQ(reported.first(), (Reported{faADDED, QStringLiteral("sub/scan.pdf")}));
}

TEST_F(DirMonitorTest, ARenameReportsOnlyTheNewName)
{
    Touch(QStringLiteral("alt.pdf"));
    monitor.SetActive(true);
    ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("alt.pdf")),
                              folder.filePath(QStringLiteral("neu.pdf"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 20000));
    EXPECT_EQ(reported, (QList<Reported>{{faRENAMED_NEW_NAME, QStringLiteral("neu.pdf")}}));
}

TEST_F(DirMonitorTest, OnlyActionsInTheFilterWithANameReachOnChange)
{
    const QList<DirectoryChange> changes{
        {DirectoryChange::Added, QStringLiteral("a.pdf")},
        {DirectoryChange::Removed, QStringLiteral("b.pdf")},
        {DirectoryChange::Modified, QStringLiteral("c.pdf")},
        {DirectoryChange::RenamedOldName, QStringLiteral("d.pdf")},
        {DirectoryChange::RenamedNewName, QStringLiteral("e.pdf")},
        {DirectoryChange::Added, QString()},
    };
    const struct
    {
        TFileActions filter;
        QList<Reported> expected;
    } cases[] = {
        {faADDED | faMODIFIED | faRENAMED_NEW_NAME,
         {{faADDED, QStringLiteral("a.pdf")},
          {faMODIFIED, QStringLiteral("c.pdf")},
          {faRENAMED_NEW_NAME, QStringLiteral("e.pdf")}}},
        {faREMOVED | faRENAMED_OLD_NAME,
         {{faREMOVED, QStringLiteral("b.pdf")}, {faRENAMED_OLD_NAME, QStringLiteral("d.pdf")}}},
        {TFileActions(), {}},
    };
    for (const auto& c : cases) {
        reported.clear();
        monitor.SetFilterAction(c.filter);
        monitor.Dispatch(changes);
        EXPECT_EQ(reported, c.expected) << int(c.filter);
    }
    monitor.OnChange = nullptr;
    monitor.SetFilterAction(faADDED);
    monitor.Dispatch(changes); // no handler: nothing to call, nothing breaks
}

TEST_F(DirMonitorTest, AMissingFolderRaisesInvalidOperationAndStaysOff)
{
    monitor.SetDirectory(folder.filePath(QStringLiteral("fehlt")));
    try {
        monitor.SetActive(true);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Verzeichnis wurde nicht gefunden"));
    }
    EXPECT_FALSE(monitor.Active());
    EXPECT_EQ(monitor.WatcherThread(), nullptr);
}

TEST_F(DirMonitorTest, AWatchTheSystemRefusesNamesTheSystemCall)
{
    // No file descriptor left for the process: the system refuses the watch itself.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    QString message;
    bool invalidOperation = false;
    try {
        monitor.SetActive(true);
    } catch (const EInvalidOperation& e) {
        invalidOperation = true;
        message = e.message();
    } catch (const ERuVexaError& e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(invalidOperation);
    EXPECT_EQ(message, QStringLiteral("Interner Fehler bei \"inotify_init1\""));
    EXPECT_FALSE(monitor.Active());
}

TEST_F(DirMonitorTest, StoppingEndsTheWatcherThread)
{
    monitor.SetActive(true);
    const QPointer<QThread> thread = monitor.WatcherThread();
    ASSERT_FALSE(thread.isNull());
    monitor.SetActive(false);
    EXPECT_FALSE(monitor.Active());
    EXPECT_EQ(monitor.WatcherThread(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 20000)); // it ended and freed itself

    monitor.SetActive(true); // and starts again
    Touch(QStringLiteral("wieder.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 20000));
    EXPECT_EQ(reported.first().name, QStringLiteral("wieder.pdf"));
}

TEST(DirMonitorDefaults, AreThoseOfANewComponent)
{
    const TDirMonitor monitor;
    EXPECT_EQ(monitor.Directory(), QDir::rootPath());
    EXPECT_FALSE(monitor.WatchSubtree());
    EXPECT_EQ(monitor.FilterNotification(), TNotifyFilters(nfFILE_NAME));
    EXPECT_EQ(monitor.FilterAction(),
              faADDED | faREMOVED | faMODIFIED | faRENAMED_OLD_NAME | faRENAMED_NEW_NAME);
    EXPECT_FALSE(monitor.Active());
}

} // namespace
