/*
 * Checks when RunStartBatch runs the file "OnRuvexa.bat" from the configuration's ini folder and
 * when it refuses. The fixture builds a program folder, a registry entry leading to the ini
 * folder, and a batch that leaves "ran.txt" behind as proof of a run. One test follows a permitted
 * run up to the removal of the batch; the other goes through three refusals, each with a single
 * reason.
 */
#include "shell/core/StartBatch.h"
#include "foundation/system/FileRoutines.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder with "Application.ini", whose configuration's program ini lies in "ini/".
class StartBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearApplicationPaths();
        QDir().mkpath(dir.filePath("prog"));
        QDir().mkpath(dir.filePath("ini"));
        SetProgramPath(dir.filePath("prog"));
        Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath("machine").toStdString());
        write("prog/Application.ini",
              "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Config\\Test", true));
        // This entry leads from the configuration to the "ini" folder, which lies outside the
        // program folder.
        reg.WriteString("IniPath", (dir.filePath("ini") + "/").toStdString());
        // Set explicitly so that the result does not depend on the umask: a folder others may
        // write to would block the run.
        QFile::setPermissions(dir.filePath("ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    }
    void write(const QString& relative, const QByteArray& text)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A batch that writes its three arguments into "ran.txt".
    void writeBatch(const QString& relative)
    {
        // The output path is absolute, so the proof lands in the same place whatever the working
        // directory is.
        write(relative,
              "printf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"" + dir.filePath("ran.txt").toUtf8() + "\"\n");
        // The owner may read and write but not execute, so the tests also show that the batch
        // needs no execute permission.
        QFile::setPermissions(dir.filePath(relative), QFile::ReadOwner | QFile::WriteOwner);
    }
    QTemporaryDir dir;
};

TEST_F(StartBatchTest, TheUsersOwnFileInTheConfigurationFolderRunsOnce)
{
    writeBatch("ini/OnRuvexa.bat");
    EXPECT_TRUE(RunStartBatch());
    QFile ran(dir.filePath("ran.txt"));
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ran.readAll()),
              GetAppPath(apTemp) + "|" + GetAppPath(apApplication) + "|" + GetAppPath(apProgPath));
    // The batch is gone after its run, so the second call finds nothing to start and returns
    // false.
    EXPECT_FALSE(QFile::exists(dir.filePath("ini/OnRuvexa.bat")));
    EXPECT_FALSE(RunStartBatch());
}

TEST_F(StartBatchTest, FilesOthersMayChangeDoNotRun)
{
    writeBatch("ini/OnRuvexa.bat");
    QFile::setPermissions(dir.filePath("ini/OnRuvexa.bat"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    EXPECT_FALSE(RunStartBatch());
    // The missing output shows that the batch did not run, which the return value alone would not
    // prove.
    EXPECT_FALSE(QFile::exists(dir.filePath("ran.txt")));

    QFile::remove(dir.filePath("ini/OnRuvexa.bat"));
    writeBatch("elsewhere.bat");
    // The linked file has owner-only permissions, so the link itself is the only reason left to
    // refuse.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.bat"), dir.filePath("ini/OnRuvexa.bat")));
    EXPECT_FALSE(RunStartBatch()) << "a link may point anywhere";
    EXPECT_FALSE(QFile::exists(dir.filePath("ran.txt")));

    // Removes the link, not its target; writing without this step would go through the link into
    // "elsewhere.bat".
    QFile::remove(dir.filePath("ini/OnRuvexa.bat"));
    writeBatch("ini/OnRuvexa.bat");
    // The batch is a plain owner-only file again, so the refusal now rests on the folder.
    QFile::setPermissions(dir.filePath("ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::WriteOther | QFile::ExeOther);
    EXPECT_FALSE(RunStartBatch()) << "a folder others may write to";
    EXPECT_FALSE(QFile::exists(dir.filePath("ran.txt")));
}

} // namespace
