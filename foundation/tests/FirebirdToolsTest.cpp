/*
 * Runs the Firebird tool lookup and the gbak launchers against a registry and folders inside a
 * temporary directory. Each test writes the settings it needs below the redirected machine root,
 * then asks for paths or starts a small shell script in place of the real tool. The root is set
 * through a static function, so it is redirected before each test and replaced afterwards. The
 * test without settings needs gbak and gfix installed under /usr/bin.
 */
#include "foundation/system/FirebirdTools.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A machine registry of its own and a folder for stand-in tools.
class FirebirdToolsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        Registry::setRootFolder(RegistryRoot::LocalMachine, folder("machine").toStdString());
    }
    void TearDown() override { Registry::setRootFolder(RegistryRoot::LocalMachine, ""); }

    // Creates the folder with its parents and returns the path without a trailing separator, so
    // the tests can see the slash that the getters add.
    QString folder(const QString& relative)
    {
        QDir().mkpath(dir.filePath(relative));
        return dir.filePath(relative);
    }
    void machineValue(const char* key, const char* name, const QString& value)
    {
        Registry reg(RegistryRoot::LocalMachine);
        // The machine folder starts empty in each test, so the key has to be created here. A
        // failed assertion leaves only this helper, and the test goes on.
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, value.toStdString());
    }
    // A tool that writes its arguments beside itself and ends with the exit code.
    void tool(const QString& path, int exitCode)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > \"$0.args\"\nexit %1\n").arg(exitCode).toUtf8());
        // Closed before the script is started: the text must be written out, and Linux refuses to
        // execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_F(FirebirdToolsTest, WithoutSettingsTheToolsAreThoseOfTheDebianPackages)
{
    EXPECT_EQ(GetFirebirdInstanceDir(), QStringLiteral("/usr/"));
    EXPECT_EQ(GetOwnFirebirdDir(), QString());
    EXPECT_EQ(GetGbakSchedulerExe(), QString());
    EXPECT_EQ(GetGbakSchedulerDir(), QString());
    for (const QString& exe : {GetGbakExe(), GetGfixExe(), GetOwnGbakExe(), GetOwnGfixExe()}) {
        const QFileInfo info(exe);
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << exe.toStdString();
    }
    EXPECT_EQ(GetGbakExe(), QStringLiteral("/usr/bin/gbak"));
    EXPECT_EQ(GetGfixExe(), QStringLiteral("/usr/bin/gfix"));
}

TEST_F(FirebirdToolsTest, SettingsNameTheFoldersWithATrailingSeparator)
{
    const QString instance = folder("instanz");
    const QString own = folder("eigen");
    machineValue("SOFTWARE\\Firebird Project\\Firebird Server\\Instances", "DefaultInstance", instance);
    machineValue("SOFTWARE\\Ruvexa\\", "FirebirdDir", own);
    machineValue("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\GBAKSchd.exe", "",
                 own + QStringLiteral("/gbakschd"));
    EXPECT_EQ(GetFirebirdInstanceDir(), instance + u'/');
    EXPECT_EQ(GetOwnFirebirdDir(), own + u'/');
    // Neither tool exists in these folders, so the paths come from the settings alone. The
    // instance keeps its tools in bin, the own folder holds them directly.
    EXPECT_EQ(GetGbakExe(), instance + QStringLiteral("/bin/gbak"));
    EXPECT_EQ(GetOwnGbakExe(), own + QStringLiteral("/gbak"));
    EXPECT_EQ(GetOwnGfixExe(), own + QStringLiteral("/gfix"));
    EXPECT_EQ(GetGbakSchedulerDir(), own + u'/');
}

TEST_F(FirebirdToolsTest, GbakCountsOnlyWhenItRanAndEndedWithZero)
{
    const QString instance = folder("instanz");
    const QString own = folder("eigen");
    machineValue("SOFTWARE\\Firebird Project\\Firebird Server\\Instances", "DefaultInstance", instance);
    machineValue("SOFTWARE\\Ruvexa\\", "FirebirdDir", own);
    const QStringList args{QStringLiteral("-b"), QStringLiteral("a b.fdb"), QStringLiteral("x;y.fbk")};

    EXPECT_FALSE(RunGbak(args)) << "no gbak in the instance folder";
    folder("instanz/bin");
    tool(instance + QStringLiteral("/bin/gbak"), 1);
    EXPECT_FALSE(RunGbak(args)) << "exit code 1";
    tool(own + QStringLiteral("/gbak"), 0);
    EXPECT_TRUE(RunOwnGbak(args));
    QFile written(own + QStringLiteral("/gbak.args"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The semicolon arrives as plain text, so no shell took the arguments apart; otherwise y.fbk
    // would have become a command of its own.
    EXPECT_EQ(written.readAll().trimmed(), QByteArrayLiteral("-b a b.fdb x;y.fbk"));
    EXPECT_FALSE(RunProgramMinimized(QStringLiteral("gbak"), args)) << "only a path names a program";
}

} // namespace
