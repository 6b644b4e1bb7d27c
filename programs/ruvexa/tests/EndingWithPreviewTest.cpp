// The main program, started as a user starts it on a new installation, ends on SIGTERM (the session
// ends, "kill") while the preview of a long report is still preparing its pages: it exits by itself with
// status 0 within a generous bound, and its database stays sound. The program is a process of its own:
// the clerk's hands reach it through the X server (xdotool), as the report generator's in the office week.
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// Runs xdotool and returns what it printed, trimmed; empty when it failed.
QString xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The first shown window whose title starts with `title`; empty when none came in time.
QString waitForWindow(const QString& title, int timeoutMs)
{
    QString id;
    (void)QTest::qWaitFor(
        [&] {
            id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          u'^' + title})
                     .section(u'\n', 0, 0);
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

QSize sizeOf(const QString& window)
{
    // "WIDTH=..", "HEIGHT=.." lines among others
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QHash<QString, int> values;
    for (const QString& line : shell.split(u'\n'))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    return {values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT"))};
}

// Tariffs enough for a list of thousands of pages, whose preparation outlasts the signal by far.
constexpr int kTariffs = 100000;

class EndingWithPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "nur unter einem X-Server begangen: die Hände des Sachbearbeiters sind xdotool";
        ASSERT_TRUE(QDir().mkpath(dir.filePath("prog/Reports")));
        program = dir.filePath("prog/Ruvexa");
        ASSERT_TRUE(QFile::copy(ruvexa::BuiltFile(RUVEXA_PROGRAM), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const struct
        {
            const char* files;
            const char* folder;
        } shipped[] = {{RUVEXA_PROGRAM_FILES, "prog/"}, {RUVEXA_REPORT_TEMPLATES, "prog/Reports/"}};
        for (const auto& [files, folder] : shipped)
            for (const QString& file : QString::fromUtf8(files).split(u'|', Qt::SkipEmptyParts))
                ASSERT_TRUE(QFile::copy(ruvexa::BuiltFile(file.toUtf8().constData()),
                                        dir.filePath(QLatin1String(folder) + QFileInfo(file).fileName())));
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
        env.insert("RUVEXA_MACHINE_CONFIG", dir.filePath("machine"));
        QDir().mkpath(dir.filePath("runtime"));
        QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        // The user chose the federal state before: the program does not ask for it.
        Registry::setRootFolder(RegistryRoot::CurrentUser, dir.filePath("home/.config/ruvexa").toStdString());
        Registry user(RegistryRoot::CurrentUser);
        ASSERT_TRUE(user.OpenKey("\\Software\\Ruvexa\\Version\\2.0", true));
        user.WriteString("Land", "0");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");

        QProcess config;
        config.setProcessEnvironment(env);
        config.start(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                     {"--program-dir", dir.filePath("prog"), "--data-dir", dir.filePath("home/.local/share/Ruvexa"),
                      "--rvcreatedb", ruvexa::BuiltFile(RVCREATEDB)});
        ASSERT_TRUE(config.waitForFinished(180000));
        ASSERT_EQ(config.exitCode(), 0) << config.readAllStandardError().toStdString();
        database = dir.filePath("home/.local/share/Ruvexa/ruvexa.fdb");
    }

    // The database as its owner sees it, while the program is not running.
    QVariantList stored(const QString& sql) const
    {
        fb::ConnectionParams params;
        params.database = database;
        params.user = QStringLiteral("VEXAOWNER");
        fb::Database owner(params);
        owner.attach();
        const QVariantList values = fb::testing::firstColumn(owner, sql);
        owner.detach();
        return values;
    }

    // "Ausgabelisten" › "Tarifliste drucken", through the menu bar's keys from its first menu: the menu
    // bar has no accelerators. The start's tip window may take the first click: the clerk tries again.
    QString openTariffList(const QString& mainWindow)
    {
        QString selection;
        for (int attempt = 0; attempt < 5 && selection.isEmpty(); ++attempt) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow, QStringLiteral("30"),
                     QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("1")});
            QTest::qWait(1000);
            QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")};
            // five menus to the right; the item is the fourteenth of its menu
            for (int i = 0; i < 5; ++i)
                keys << QStringLiteral("Right");
            for (int i = 0; i < 13; ++i)
                keys << QStringLiteral("Down");
            keys << QStringLiteral("Return");
            xdotool(keys);
            selection = waitForWindow(QStringLiteral("Tarifliste - "), 10000);
        }
        return selection;
    }

    QTemporaryDir dir;
    QString program;
    QString database;
    QProcessEnvironment env;
};

TEST_F(EndingWithPreviewTest, ATerminationSignalEndsTheProgramWhileALongPreviewIsPrepared)
{
    {
        fb::ConnectionParams params;
        params.database = database;
        params.user = QStringLiteral("VEXAOWNER");
        fb::Database owner(params);
        owner.attach();
        fb::testing::execute(owner, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                                                   "WHILE (I < %1) DO BEGIN "
                                                   "INSERT INTO TARIF (TARIFNR, ID, NAME, NAMEKEHRBUCH, NAMERECH, "
                                                   "TARIFTYP, KONTONAME, KATART, KEHRSCHEMA, JAHRESMODUS) VALUES "
                                                   "('T' || CAST(:I AS VARCHAR(10)), 1000 + :I, "
                                                   "'Tarif ' || CAST(:I AS VARCHAR(10)), 'Tarif', 'Tarif', 1, 150, "
                                                   "1, 'FFFFFFFFFFFF', 0); I = I + 1; END END")
                                        .arg(kTariffs));
        owner.detach();
    }

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted());
    const auto stop = qScopeGuard([&] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    });
    const QString mainWindow = waitForWindow(QStringLiteral("RuVexa "), 120000);
    ASSERT_FALSE(mainWindow.isEmpty()) << "the main window did not come up";

    const QString selection = openTariffList(mainWindow);
    ASSERT_FALSE(selection.isEmpty()) << "the tariff list's selection did not come up";
    // "Fertigstellen" (the third button of its bottom row) walks to the list, whose "Voransicht" then
    // holds the focus: the clerk presses it with the space bar.
    const QSize size = sizeOf(selection);
    ASSERT_FALSE(size.isEmpty());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), selection, QStringLiteral("210"),
             QString::number(size.height() - 20), QStringLiteral("click"), QStringLiteral("1")});
    QString preview;
    for (int attempt = 0; attempt < 10 && preview.isEmpty(); ++attempt) {
        QTest::qWait(1000);
        xdotool({QStringLiteral("key"), QStringLiteral("space")});
        preview = waitForWindow(QStringLiteral("Druckvoransicht"), 1000);
    }
    ASSERT_FALSE(preview.isEmpty()) << "no preview";
    ASSERT_EQ(p.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    // a bound, not a timing: a program that keeps preparing its pages, or whose end was refused, runs on
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program did not end on SIGTERM with its preview open";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {"-v", "-full", "-user", "SYSDBA", database});
    ASSERT_TRUE(gfix.waitForFinished(120000));
    EXPECT_EQ(gfix.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(gfix.readAllStandardOutput() + gfix.readAllStandardError()).trimmed(), QString())
        << "gfix found faults";
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TARIF")), QVariantList{kTariffs + 2});
}

} // namespace
