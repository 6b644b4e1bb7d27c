/*
 * Checks the fallback for a user's runtime folder on a real file system. The fixture gives each
 * case its own temp folder through TMPDIR and unsets XDG_RUNTIME_DIR, so UserRuntimeFolder() has
 * to find its folder there. The cases leave the expected name too open, as a link or owned by
 * someone else, and look at which folder comes back.
 */
#include "platform/core/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temp folder of each case is a fresh folder of the test's; there is no session runtime folder.
class UserFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        oldTmp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("TMPDIR", oldTmp);
    }
    QString expected() const { return tmp.path() + QStringLiteral("/ruvexa-%1").arg(::getuid()); }
    static int mode(const QString& path)
    {
        struct stat st;
        // lstat looks at the name itself, so a link is not followed to its target's mode; -1 means
        // nothing could be read there.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

    QTemporaryDir tmp;
    QByteArray oldRuntime, oldTmp;
};

TEST_F(UserFoldersTest, ThePrivateFolderInTheTempFolderIsMadeOrMadePrivate)
{
    EXPECT_EQ(UserRuntimeFolder(), expected());
    EXPECT_EQ(mode(expected()), 0700);
    ::chmod(QFile::encodeName(expected()).constData(), 0777);
    // The folder exists by now, so the second call has to tighten its mode instead of making it.
    EXPECT_EQ(UserRuntimeFolder(), expected());
    EXPECT_EQ(mode(expected()), 0700);
}

TEST_F(UserFoldersTest, ALinkUnderTheNameIsNotFollowed)
{
    QTemporaryDir elsewhere;
    // The target belongs to the user, so only the link itself can be the reason to refuse the
    // name.
    ASSERT_TRUE(QFile::link(elsewhere.path(), expected()));
    const QString folder = UserRuntimeFolder();
    EXPECT_NE(folder, expected());
    EXPECT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_EQ(mode(folder), 0700);
}

TEST_F(UserFoldersTest, AFolderOfAnotherUserIsNotUsed)
{
    if (::getuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_TRUE(QDir().mkpath(expected()));
    ASSERT_EQ(::chown(QFile::encodeName(expected()).constData(), 65534, 65534), 0);
    EXPECT_NE(UserRuntimeFolder(), expected());
}

} // namespace
