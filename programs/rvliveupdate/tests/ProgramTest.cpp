// The built installer in a temporary installation, as the main program starts it: the embedded default
// configuration, the update key and an update server on 127.0.0.1.
#include "admin/liveupdate/tests/UpdateServerFixture.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/ipc/NamedMutex.h"

#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using liveupdate::testing::FreePort;
using liveupdate::testing::SigningKey;
using liveupdate::testing::StaticHttpServer;

// Runs the real update program as a child process in a throwaway installation and judges it by
// exit status, standard error, screenshot and database rows. One installation is configured per
// suite; SetUp copies it for each test, adapts the stored paths and adds the program and its key.
// A test then fills the server folder, points the registry at a server address and starts the
// program. This process and the child meet in the files below the copy's folder, so both must have
// the same machine registry and runtime folder. A test changes its own copy only and may run in
// any order.
class RVLiveUpdateProgram : public ::testing::Test
{
protected:
    // One configured installation for the whole suite: making its database takes long.
    static void SetUpTestSuite()
    {
        base = new QTemporaryDir;
        QDir().mkpath(base->filePath(s("prog")));
        ASSERT_EQ(runIn(base->path(), ruvexa::BuiltFile(RVDEFAULTCONFIG),
                        {s("--program-dir"), base->filePath(s("prog")), s("--data-dir"),
                         base->filePath(s("home/.local/share/Ruvexa")), s("--rvcreatedb"),
                         ruvexa::BuiltFile(RVCREATEDB)}),
                  0);
    }
    // Deleting the QTemporaryDir also removes the installation from disk, so this must wait until
    // the last test has made its copy.
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    void SetUp() override
    {
        // Each test on a copy of it (the registry names the folders through ${HOME}, the program folder
        // is named in the machine registry and rewritten).
        ASSERT_EQ(QProcess::execute(s("cp"), {s("-a"), base->path() + s("/."), dir.path()}), 0);
        // cp carries over text that still names the suite's folder. With a base of /tmp/A and a
        // copy in /tmp/B, /tmp/A/prog becomes /tmp/B/prog; without this the tests would share the
        // suite's folders.
        for (const char* file : {"machine/HKEY_LOCAL_MACHINE.ini", "home/.local/share/Ruvexa/Ruvexa.ini"}) {
            QFile f(dir.filePath(s(file)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll().replace(base->path().toUtf8(), dir.path().toUtf8());
            f.close();
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        ASSERT_TRUE(QFile::copy(ruvexa::BuiltFile(RVLIVEUPDATE_PROGRAM), program()));
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The public half of this fixture's signing key goes next to the program, so that lists
        // signed with the same object match it. Each test has its own fixture object and thus its
        // own key file.
        QFile key(dir.filePath(s("prog/UpdateKey.pem")));
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(signing.publicPem());
        QDir().mkpath(dir.filePath(s("srv/files/LiveUpdate3")));
        QDir().mkpath(dir.filePath(s("runtime")));
        // The XDG standard wants the runtime folder to be accessible by its owner alone, hence
        // mode 0700.
        QFile::setPermissions(dir.filePath(s("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // These changes apply to the whole test process, not just to the child, whose variables
        // come from environment(). The values must agree with those there, and TearDown has to
        // undo them before another test runs.
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", dir.filePath(s("runtime")).toUtf8());
        qputenv("RUVEXA_MACHINE_CONFIG", dir.filePath(s("machine")).toUtf8());
        Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath(s("machine")).toStdString());
    }
    void TearDown() override
    {
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        qunsetenv("RUVEXA_MACHINE_CONFIG");
        // An empty saved value stands for a variable that was not set, as qgetenv returns an empty
        // array then.
        if (oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
    QString program() const { return dir.filePath(s("prog/RVLiveUpdate")); }
    // Starts from the system environment and redirects the home, configuration, data, machine and
    // runtime folders below root. Static and given the root, because SetUpTestSuite needs it for
    // base before any fixture object exists. The offscreen platform lets the window open without a
    // display.
    static QProcessEnvironment environment(const QString& root)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(s("HOME"), root + s("/home"));
        env.insert(s("XDG_CONFIG_HOME"), root + s("/home/.config"));
        env.insert(s("XDG_DATA_HOME"), root + s("/home/.local/share"));
        env.insert(s("RUVEXA_MACHINE_CONFIG"), root + s("/machine"));
        env.insert(s("XDG_RUNTIME_DIR"), root + s("/runtime"));
        env.insert(s("QT_QPA_PLATFORM"), s("offscreen"));
        return env;
    }
    // Returns the program's own exit code, or a negative value that no normal exit gives: -1 if it
    // did not start or did not finish within three minutes, -2 if it crashed. The tests'
    // comparison with 0 therefore catches a hang and a crash too.
    static int runIn(const QString& root, const QString& exe, const QStringList& args, QString* err = nullptr,
                     const QString& screenshot = {})
    {
        QProcess p;
        QProcessEnvironment env = environment(root);
        if (!screenshot.isEmpty()) env.insert(s("RUVEXA_SCREENSHOT"), screenshot);
        p.setProcessEnvironment(env);
        p.start(exe, args);
        if (!p.waitForFinished(180000)) {
            p.kill();
            return -1;
        }
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    int run(const QStringList& args, QString* err = nullptr, const QString& screenshot = {})
    {
        return runIn(dir.path(), program(), args, err, screenshot);
    }
    // Writes through this process's registry, whose root SetUp has moved into the copy. It must be
    // called before the program starts.
    void setServer(const QString& address)
    {
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa", true));
        reg.WriteString("UpdateServer", address.toStdString());
    }
    // Stores a file below the server's folder and adds a line to sums, the hex digest, two spaces
    // and the name. The list and its signature are left out, since a list cannot contain its own
    // digest. Serve the packages first, then SHA256SUMS, then the signature over the same bytes; a
    // file served later would be missing from the list.
    void serve(const QString& name, const QByteArray& data)
    {
        QFile out(dir.filePath(s("srv/files/LiveUpdate3/")) + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        if (name != QLatin1String("SHA256SUMS") && name != QLatin1String("SHA256SUMS.sig"))
            sums += Sha256Hex(data) + "  " + name.toUtf8() + "\n";
    }
    // Opens a separate connection to the copy's database, already attached and owned by the
    // caller. It lets a test prepare rows before a run and read what the program left behind
    // afterwards.
    std::unique_ptr<fb::Database> database()
    {
        fb::ConnectionParams params;
        params.database = dir.filePath(s("home/.local/share/Ruvexa/ruvexa.fdb"));
        params.user = GetOwnerUser();
        params.password = GetOwnerPassword();
        auto db = std::make_unique<fb::Database>(params);
        db->attach();
        return db;
    }

    void terminateWhile(bool downloading);

    static QTemporaryDir* base;
    QTemporaryDir dir;
    SigningKey signing;
    QByteArray sums;
    QByteArray oldRuntime;
};

QTemporaryDir* RVLiveUpdateProgram::base = nullptr;

} // namespace

// A newer report package is offered: it is stored, the run is registered and closed, and the window
// lists it.
TEST_F(RVLiveUpdateProgram, DownloadsTheOfferedPackageAndListsIt)
{
    // The offer's 7 and 3.8.2 come back below as the stored row "7=3.8.2", while the third field
    // names the file served next.
    serve(s("UpdInf.txt"), "7;3.8.2;Reports.zip\r\n");
    serve(s("Reports.zip"), rvliveupdate::testing::zipOf({{s("Neu.fr3"), "Bericht"}}));
    serve(s("SHA256SUMS"), sums);
    serve(s("SHA256SUMS.sig"), signing.sign(sums));
    StaticHttpServer server(dir.filePath(s("srv")));
    ASSERT_TRUE(server.ready);
    setServer(server.address());
    const QString shot = dir.filePath(s("LiveUpdate.png"));
    QString err;
    EXPECT_EQ(run({s("Standard")}, &err, shot), 0) << err.toStdString();
    auto db = database();
    EXPECT_EQ(liveupdate::testing::UpdateRows(*db), QStringList{s("7=3.8.2")});
    EXPECT_EQ(
        fb::testing::firstColumn(*db, s("SELECT COUNT(*) FROM ANWENDER_AKTIV WHERE OFFTIME IS NOT NULL")),
        QVariantList{1});
    // Together with the count above this shows that there is exactly one run and that it is
    // closed; the first count alone would not notice an additional open row.
    EXPECT_EQ(fb::testing::firstColumn(*db, s("SELECT COUNT(*) FROM ANWENDER_AKTIV")), QVariantList{1});
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    // The temporary folder vanishes with the test, so the picture is kept only if a folder is
    // named for it.
    const QString folder = qEnvironmentVariable("RUVEXA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) picture.save(folder + s("/RVLiveUpdate.png"));
}

// Without a server the message goes to standard error and the packages already waiting are listed.
TEST_F(RVLiveUpdateProgram, WithoutAServerTheWaitingPackagesAreListed)
{
    setServer(s("http://127.0.0.1:%1").arg(FreePort()));
    {
        // The inner scope ends the transaction and the connection before the program opens the
        // same database.
        auto db = database();
        fb::Transaction tr(*db);
        fb::Statement st(*db, tr);
        st.prepare(s("INSERT INTO UPDATES (ID, NR, VERSION, DATEN) VALUES (:ID, :NR, '3.8.9', 'x')"));
        // The pairs are ID and NR: (1, 2) and (2, 7) give the rows "2=3.8.9" and "7=3.8.9", which
        // must still be there after the run.
        for (auto [id, nr] : {std::pair{1, 2}, {2, 7}}) {
            st.setParam(s("ID"), id);
            st.setParam(s("NR"), nr);
            st.execute();
        }
        tr.commit();
    }
    const QString shot = dir.filePath(s("Wartend.png"));
    QString err;
    EXPECT_EQ(run({s("Standard")}, &err, shot), 0);
    EXPECT_TRUE(err.contains(s("Überprüfung auf aktuelle Updates war nicht erfolgreich:")))
        << err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull()) << "the picture is taken once the waiting packages are listed";
    EXPECT_EQ(liveupdate::testing::UpdateRows(*database()), (QStringList{s("2=3.8.9"), s("7=3.8.9")}));
    const QString folder = qEnvironmentVariable("RUVEXA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) QImage(shot).save(folder + s("/RVLiveUpdateWartend.png"));
}

TEST_F(RVLiveUpdateProgram, AHeldMutexEndsAtOnceAndAnUnknownConfigurationFails)
{
    {
        // The name is tied to the program's folder, so the mutex has to be made from the folder of
        // the copied program. The scope releases it before the second run below, which would
        // otherwise end with 0 as well instead of reaching the faulty configuration.
        NamedMutex held(NamedMutex::ofInstallation(s("RuvexaUpdate"), QFileInfo(program()).path()));
        ASSERT_TRUE(held.isHeld());
        QString err;
        EXPECT_EQ(run({s("Standard")}, &err), 0) << err.toStdString();
    }
    auto db = database();
    // The suite's database starts without runs, so 0 shows that the program left before
    // registering one.
    EXPECT_EQ(fb::testing::firstColumn(*db, s("SELECT COUNT(*) FROM ANWENDER_AKTIV")), QVariantList{0});
    db->detach();
    // A configuration that cannot connect: the connection module's German message, no window.
    Registry reg(RegistryRoot::LocalMachine);
    // The key's last part is the name passed to the program as its argument, and IniPath leads to
    // the folder with its settings.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Config\\Kaputt", true));
    reg.WriteString("IniPath", (dir.filePath(s("kaputt")) + u'/').toStdString());
    QDir().mkpath(dir.filePath(s("kaputt")));
    QFile ini(dir.filePath(s("kaputt/Ruvexa.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Only a user name is given and no database, which is what makes the connection fail.
    ini.write("[Einstellungen]\r\nUSERNAME=MEISTER\r\n");
    ini.close();
    QString err;
    EXPECT_NE(run({s("Kaputt")}, &err), 0);
    EXPECT_TRUE(err.contains(s("Datenbank"))) << err.toStdString();
}

// A termination signal ends the program as "Beenden" does: the program ends at once with status 0, the
// engine goes and its run row is closed. (A program that ended under its running download crashed in it.)
void RVLiveUpdateProgram::terminateWhile(bool downloading)
{
    // A server that takes the connection and never answers keeps the download under way.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Either a port that accepts the connection but gets no reply, or one where nobody listens, so
    // that the request fails quickly and the program goes on to its waiting state.
    setServer(s("http://127.0.0.1:%1").arg(downloading ? silent.serverPort() : FreePort()));
    QProcess p;
    p.setProcessEnvironment(environment(dir.path()));
    p.start(program(), {s("Standard")});
    ASSERT_TRUE(p.waitForStarted());
    if (downloading) {
        // Waits in steps of 100 ms so that a program that ends early leaves the loop instead of
        // blocking the test.
        while (!silent.hasPendingConnections() && p.state() == QProcess::Running)
            silent.waitForNewConnection(100);
    } else {
        // Without a server the message goes to standard error, then the waiting packages are listed.
        p.setReadChannel(QProcess::StandardError);
        // waitForReadyRead watches the current read channel only, hence the switch to standard
        // error above. It returns false once the program has ended, which stops the loop even if
        // the message never comes.
        QByteArray err;
        while (!err.contains("nicht erfolgreich") && p.waitForReadyRead(-1))
            err += p.readAllStandardError();
    }
    // The signal must reach a living program; one that had already ended by itself would prove
    // nothing about termination.
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    // The server drops the connection and goes: a download left to itself goes on at once, while the
    // program ends.
    if (QTcpSocket* connection = silent.nextPendingConnection()) connection->abort();
    silent.close();
    // (only a guard against a hang: the program ends at once)
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains(s("Sanitizer")) || err.contains(s("runtime error"))) << err.toStdString();
    auto db = database();
    EXPECT_EQ(fb::testing::firstColumn(*db, s("SELECT COUNT(*) FROM ANWENDER_AKTIV WHERE OFFTIME IS NULL")),
              QVariantList{0});
    // No open row would also be true of an empty table, so the total shows that the run had been
    // registered before it was closed.
    EXPECT_EQ(fb::testing::firstColumn(*db, s("SELECT COUNT(*) FROM ANWENDER_AKTIV")), QVariantList{1});
}

TEST_F(RVLiveUpdateProgram, ATerminationSignalClosesTheRun)
{
    terminateWhile(false);
}

TEST_F(RVLiveUpdateProgram, ATerminationSignalDuringTheDownloadEndsTheProgramAtOnce)
{
    terminateWhile(true);
}
