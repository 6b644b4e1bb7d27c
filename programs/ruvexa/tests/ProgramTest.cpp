#include "platform/ipc/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program as a user starts it: a program folder of its own (the built program copied there, with
// "Application.ini" beside it), a machine registry and a data folder, all in a temporary folder.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("prog")));
        program = dir.filePath("prog/Ruvexa");
        ASSERT_TRUE(QFile::copy(RUVEXA_PROGRAM, program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
        env.insert("RUVEXA_MACHINE_CONFIG", dir.filePath("machine"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // the named mutex lies in the runtime folder: one of this test's own, shared with the program
        QDir().mkpath(dir.filePath("runtime"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", dir.filePath("runtime").toUtf8());
    }
    void TearDown() override
    {
        if (oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
    int run(const QString& exe, const QStringList& args, QString* out = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, args);
        if (!p.waitForFinished(120000)) return -1;
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    }

    QTemporaryDir dir;
    QString program;
    QProcessEnvironment env;
    QByteArray oldRuntime;
};

TEST_F(ProgramTest, DefaultConfigurationStartsTheProgramAndIsReused)
{
    const QStringList args = {"--program-dir", dir.filePath("prog"),
                              "--data-dir",    dir.filePath("home/.local/share/Ruvexa"),
                              "--rvcreatedb",  RVCREATEDB};
    ASSERT_EQ(run(RVDEFAULTCONFIG, args), 0);
    const QString database = dir.filePath("home/.local/share/Ruvexa/ruvexa.fdb");
    ASSERT_TRUE(QFile::exists(database));
    const QDateTime created = QFileInfo(database).lastModified();
    QString out;
    EXPECT_EQ(run(program, {}, &out), 0);
    EXPECT_TRUE(out.contains("Ruvexa: Start abgeschlossen")) << out.toStdString();
    EXPECT_TRUE(out.contains("Rolle \"ROLLE_MEISTER\"")) << out.toStdString();

    ASSERT_EQ(run(RVDEFAULTCONFIG, args), 0) << "a second run reuses what is there";
    EXPECT_EQ(QFileInfo(database).lastModified() >= created, true);
    EXPECT_EQ(run(program, {"Standard"}, &out), 0);
    EXPECT_TRUE(out.contains("Ruvexa: Start abgeschlossen")) << out.toStdString();
}

TEST_F(ProgramTest, SecondStartDuringTheModulePhaseEndsSilently)
{
    NamedMutex held(QStringLiteral("RuvexaUpdate"));
    ASSERT_TRUE(held.isHeld());
    QString out;
    EXPECT_EQ(run(program, {}, &out), 0);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
}

} // namespace
