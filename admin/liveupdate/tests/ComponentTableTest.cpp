#include "admin/liveupdate/ComponentTable.h"
#include "admin/liveupdate/tests/LiveUpdateFixture.h"

#include <QFile>

namespace {

using liveupdate::testing::InstallationFixture;

class ComponentTableTest : public InstallationFixture
{
};

TEST_F(ComponentTableTest, FolderByNumber)
{
    const QString application = GetAppPath(apApplication);
    ASSERT_FALSE(application.isEmpty());
    const struct
    {
        int nr;
        QString folder;
    } cases[] = {
        {25, application}, {650, application}, {1, application}, {49, application}, {699, application},
        {700, QString()},  {3, QString()},     {15, QString()},  {0, QString()},    {-1, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComponentFolder(c.nr), c.folder) << c.nr;
}

TEST_F(ComponentTableTest, IniFileHasNoVersionAndIsMinusOneWhenMissing)
{
    // "Application.ini" exists in the application folder (the fixture wrote it).
    EXPECT_EQ(ComponentVersion(32), QString());
    QFile::remove(path("prog/Application.ini"));
    EXPECT_EQ(ComponentVersion(32), QStringLiteral("-1"));
}

TEST_F(ComponentTableTest, StampedMainProgramGivesItsVersion)
{
    // The Linux program file has no ".exe"; it is found all the same.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LIVEUPDATE_STAMPED_PROGRAM), path("prog/Ruvexa")));
    EXPECT_EQ(ComponentVersion(1), QStringLiteral("3.8.0.12"));
    EXPECT_EQ(ComponentVersion(31), QStringLiteral("3.8.0.12"));
    EXPECT_EQ(ComponentVersion(20), QStringLiteral("-1"));
    // A number without a file.
    EXPECT_EQ(ComponentVersion(44), QString());
}

TEST_F(ComponentTableTest, UnstampedProgramHasNoVersion)
{
    // The test program itself carries no stamp.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), path("prog/Berigo")));
    EXPECT_EQ(ComponentVersion(37), QString());
    EXPECT_EQ(ElfFileVersion(QByteArray("\x7F\x45LF\x02\x01", 6)), QString());
}

} // namespace
