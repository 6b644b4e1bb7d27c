// The built PVexa in a temporary installation made by the default configuration: the embedded
// database with a server and two devices, the template beside the program, the exchange folder in the
// configuration's ini.
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

// One installation serves the whole suite: SetUpTestSuite builds it once, and the tests run the
// real program in it as a child process and then look at files and database rows. What one test
// leaves behind is there for the next, so a test removes old result files first and puts back
// whatever it renamed or rewrote.
class PVexaProgramTest : public ::testing::Test
{
protected:
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline QProcessEnvironment env;
    // Stays false unless the configuration program ended with status 0; SetUp checks it before
    // each test.
    static inline bool configured = false;

    static QString path(const QString& relative) { return dir->filePath(relative); }
    static QString program() { return path(QStringLiteral("prog/PVexa")); }
    static QString database() { return path(QStringLiteral("home/.local/share/Ruvexa/ruvexa.fdb")); }
    static QString exchange() { return path(QStringLiteral("exchange/")); }

    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        for (const char* sub : {"prog", "home", "machine", "runtime", "exchange/SDF"})
            QDir().mkpath(path(QString::fromUtf8(sub)));
        // The XDG rules want the runtime folder open to its owner alone, hence mode 0700.
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A copy in "prog" is run instead of the built file, so that the template written to that
        // folder lies beside the program.
        QFile::copy(ruvexa::BuiltFile(PVEXA_PROGRAM), program());
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", path("home"));
        env.insert("XDG_CONFIG_HOME", path("home/.config"));
        env.insert("XDG_DATA_HOME", path("home/.local/share"));
        env.insert("RUVEXA_MACHINE_CONFIG", path("machine"));
        env.insert("XDG_RUNTIME_DIR", path("runtime"));
        // The offscreen platform lets the window open on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess config;
        config.setProcessEnvironment(env);
        config.start(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                     {"--program-dir", path("prog"), "--data-dir", path("home/.local/share/Ruvexa"),
                      "--rvcreatedb", ruvexa::BuiltFile(RVCREATEDB)});
        // The exit code is read only once the process has ended in time, as && stops at a timeout
        // of three minutes.
        configured = config.waitForFinished(180000) && config.exitCode() == 0;
        QFile ini(path("home/.local/share/Ruvexa/Ruvexa.ini"));
        // Appended at the end, so the key belongs to whichever section the configuration wrote
        // last.
        if (ini.open(QIODevice::Append)) ini.write("PDAPFAD=" + exchange().toUtf8() + "\n");
        ini.close();
        // These rows need the database that the configuration made, so they are skipped when it
        // failed.
        if (configured)
            execute({"INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('SERVER1', '2', 0)",
                     "EXECUTE PROCEDURE Add_MobileClient('Tablet1')",
                     "EXECUTE PROCEDURE Add_MobileClient('Tablet2')"});
    }
    static void TearDownTestSuite() { dir.reset(); }

    // A fatal failure here keeps the test body from running, so a broken set-up is reported as
    // such and not as a wrong result.
    void SetUp() override { ASSERT_TRUE(configured); }

    // Opens its own connection and closes it again, as column does, so the test holds none while
    // the program runs.
    static void execute(const QStringList& statements)
    {
        fb::ConnectionParams p;
        p.database = database();
        fb::Database db(p);
        db.attach();
        for (const QString& sql : statements)
            db.executeImmediate(sql);
        db.detach();
    }
    static QVariantList column(const QString& sql)
    {
        fb::ConnectionParams p;
        p.database = database();
        fb::Database db(p);
        db.attach();
        const QVariantList values = fb::testing::firstColumn(db, sql);
        db.detach();
        return values;
    }
    // Gives the program's exit code, -1 when it had to be killed after two minutes, or -2 when it
    // crashed. A process can only exit with 0 to 255, so the negative values can't be mistaken for
    // its own.
    int run(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    static QString sdf(const QString& name) { return exchange() + QStringLiteral("SDF/") + name; }
};

TEST_F(PVexaProgramTest, SyncsTheNamedDevicesUnattendedAndEnds)
{
    ASSERT_EQ(run({"Standard", "Tablet1;Tablet2", "2025"}), 0);
    EXPECT_TRUE(QFileInfo::exists(sdf("0_Tablet1_PVexa.db")));
    EXPECT_TRUE(QFileInfo::exists(sdf("0_Tablet2_PVexa.db")));
    // The query has no ORDER BY; with the same year in both rows their order doesn't matter.
    EXPECT_EQ(column("SELECT JAHR FROM ANWENDER WHERE NAME IN ('Tablet1', 'Tablet2')"),
              (QVariantList{2025, 2025}));

    // a year that is no number: the working year, as without one
    ASSERT_EQ(run({"Standard", "Tablet2"}), 0);
    const QVariant working = column("SELECT JAHR FROM ANWENDER WHERE NAME='Tablet2'").value(0);
    EXPECT_GT(working.toInt(), 2000);
    // The run before has already stored the working year. Without emptying the column, the check
    // below would pass even if the run with "abc" wrote nothing.
    execute({"UPDATE ANWENDER SET JAHR = NULL WHERE NAME='Tablet2'"});
    ASSERT_EQ(run({"Standard", "Tablet2", "abc"}), 0);
    EXPECT_EQ(column("SELECT JAHR FROM ANWENDER WHERE NAME='Tablet2'").value(0), working);
}

TEST_F(PVexaProgramTest, AnswersARequestFile)
{
    QFile request(sdf("geraet1.txt"));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    // The first field after the colon must end up in DEVICEID, and the second names the device
    // whose database is made.
    request.write("DeviceConfig:ABCD000011112222;Tablet1;a\r\n");
    request.close();
    // An earlier test may have made this file; once it is removed, its existence proves that this
    // run wrote it.
    QFile::remove(sdf("0_Tablet1_PVexa.db"));
    ASSERT_EQ(run({"Standard", "/F:geraet1.txt"}), 0);
    // Of the request's three names only the ".inf" may be left when the program has ended.
    EXPECT_TRUE(QFileInfo::exists(sdf("geraet1.inf")));
    EXPECT_FALSE(QFileInfo::exists(sdf("geraet1.txt")));
    EXPECT_FALSE(QFileInfo::exists(sdf("geraet1.inp")));
    EXPECT_TRUE(QFileInfo::exists(sdf("0_Tablet1_PVexa.db")));
    EXPECT_EQ(column("SELECT DEVICEID FROM ANWENDER WHERE NAME='Tablet1'").value(0).toString().trimmed(),
              QStringLiteral("ABCD000011112222"));
}

// Without the template the run fails: the failure files lie in the exchange folder and the window
// stays until a termination signal, which ends the run as closing it does; meanwhile a second start
// ends at once.
TEST_F(PVexaProgramTest, AFailedRunStaysUntilTerminatedAndASecondStartEndsAtOnce)
{
    // The template is moved aside, not deleted, as the suite has only this one; the last line of
    // the test puts it back.
    const QString templ = path("prog/PVexa.db");
    ASSERT_TRUE(QFile::rename(templ, templ + ".weg"));
    QFile::remove(sdf("0_Tablet1_Fehler.acc"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program(), {"Standard", "Tablet1", "2025"});
    ASSERT_TRUE(p.waitForStarted());
    // Polls every 100 ms, 600 times at most, so it waits up to a minute for the failure file.
    for (int i = 0; i < 600 && !QFileInfo::exists(sdf("0_Tablet1_Fehler.acc")); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(QFileInfo::exists(sdf("0_Tablet1_Fehler.acc")));
    // The failure file belongs in the exchange folder set in the ini, not in a DATA folder beside
    // the program.
    EXPECT_FALSE(QFileInfo::exists(path("prog/DATA/SDF/0_Tablet1_Fehler.acc")));
    EXPECT_EQ(p.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program(), {"Standard"});
    EXPECT_TRUE(second.waitForFinished(30000)) << "the second instance ends at once";
    // main gives 0, not 1, when another instance holds the mutex, so a second start doesn't count
    // as a failure.
    EXPECT_EQ(second.exitCode(), 0);

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    // An unhandled SIGTERM would show up as a crash exit. A normal exit with 0 shows that the
    // handler ended the message loop and main ran to its end.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    QFile::rename(templ + ".weg", templ);
}

// The service account's login does not come about (here: the configuration's database is missing): no
// window, no run, and the exit status says so.
TEST_F(PVexaProgramTest, WithoutAConnectionItEndsWithoutAWindow)
{
    QFile ini(path("home/.local/share/Ruvexa/Ruvexa.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    ini.close();
    QByteArray broken = saved;
    broken.replace(database().toUtf8(), path("fehlt.fdb").toUtf8());
    // Had the path not occurred in the ini, nothing would have been replaced and the run would
    // still connect; this stops the test in that case.
    ASSERT_NE(broken, saved);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(broken);
    ini.close();
    QFile::remove(sdf("0_Tablet1_PVexa.db"));
    EXPECT_NE(run({"Standard", "Tablet1", "2025"}), 0);
    EXPECT_FALSE(QFileInfo::exists(sdf("0_Tablet1_PVexa.db")));
    // The intact ini goes back, because the whole suite works with this one installation.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(saved);
}
