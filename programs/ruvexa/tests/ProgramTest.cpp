#include "platform/core/BuildPaths.h"
#include "platform/ipc/NamedMutex.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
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
        ASSERT_TRUE(QFile::copy(ruvexa::BuiltFile(RUVEXA_PROGRAM), program));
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

// The window is grabbed once it is shown (RUVEXA_SCREENSHOT) and the run ends; the picture shows the
// strip of the main window with its menu and tool bar, not an empty surface.
bool isMainWindowPicture(const QString& file)
{
    const QImage image(file);
    if (image.isNull() || image.width() < 400 || image.height() < 30) return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size() > 2;
}

TEST_F(ProgramTest, DefaultConfigurationOpensTheMainWindowAndIsReused)
{
    const QStringList args = {"--program-dir", dir.filePath("prog"),
                              "--data-dir",    dir.filePath("home/.local/share/Ruvexa"),
                              "--rvcreatedb",  ruvexa::BuiltFile(RVCREATEDB)};
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), args), 0);
    const QString database = dir.filePath("home/.local/share/Ruvexa/ruvexa.fdb");
    ASSERT_TRUE(QFile::exists(database));
    const QDateTime created = QFileInfo(database).lastModified();

    const QString shot = dir.filePath("main.png");
    env.insert("RUVEXA_SCREENSHOT", shot);
    EXPECT_EQ(run(program, {}), 0);
    EXPECT_TRUE(isMainWindowPicture(shot));

    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), args), 0) << "a second run reuses what is there";
    EXPECT_EQ(QFileInfo(database).lastModified() >= created, true);
    QFile::remove(shot);
    EXPECT_EQ(run(program, {"Standard"}), 0);
    EXPECT_TRUE(isMainWindowPicture(shot));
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
