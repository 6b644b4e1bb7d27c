#include "platform/core/BuildPaths.h"
#include "programs/pvexa/PVexaLocalDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The program as a user starts it: a program folder of its own (the built program and the files shipped
// beside it copied there, with "Application.ini"), a machine registry and a data folder, all in a
// temporary folder.
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("prog")));
        program = dir.filePath("prog/Ruvexa");
        ASSERT_TRUE(QFile::copy(ruvexa::BuiltFile(RUVEXA_PROGRAM), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& file : QString::fromUtf8(RUVEXA_PROGRAM_FILES).split(u'|', Qt::SkipEmptyParts))
            ASSERT_TRUE(QFile::copy(ruvexa::BuiltFile(file.toUtf8().constData()),
                                    dir.filePath("prog/" + QFileInfo(file).fileName())));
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
        // The user chose the federal state before: the program asks for it only once.
        Registry::setRootFolder(RegistryRoot::CurrentUser, dir.filePath("home/.config/ruvexa").toStdString());
        Registry user(RegistryRoot::CurrentUser);
        ASSERT_TRUE(user.OpenKey("\\Software\\Ruvexa\\Version\\2.0", true));
        user.WriteString("Land", "0");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }
    void TearDown() override
    {
        if (oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
    int run(const QString& exe, const QStringList& args, QString* out = nullptr, QString* err = nullptr,
            const QByteArray& input = {})
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, args);
        if (!input.isEmpty()) p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000)) return -1;
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    QStringList defaultConfigArgs() const
    {
        return {"--program-dir", dir.filePath("prog"),
                "--data-dir",    dir.filePath("home/.local/share/Ruvexa"),
                "--rvcreatedb",  ruvexa::BuiltFile(RVCREATEDB)};
    }
    // This installation's service password, as the configuration keeps it.
    QString servicePassword() const { return secret("Secrets.ini", "ServicePassword="); }
    // The database owner's password, in a file of its own.
    QString ownerPassword() const { return secret("Owner.ini", "OwnerPassword="); }
    QString secret(const char* file, const char* key) const
    {
        QFile f(dir.filePath("machine/") + QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                 .section(QLatin1String(key), 1)
                                                 .section(u'\n', 0, 0)
                                                 .trimmed()
                                           : QString();
    }
    // The embedded default configuration, made as scripts/run makes it; its database.
    QString configure()
    {
        EXPECT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
        return dir.filePath("home/.local/share/Ruvexa/ruvexa.fdb");
    }

    // Waits until the started program holds its database open, as it does from the connection on
    // (looked up in the process's open files: an attachment of the test's own would take the file from
    // the program).
    // Starts the program, sends it SIGTERM after waitMs (once it holds its database) and waits for its end.
    void signalDuringRun(QProcess& p, const QString& database, int waitMs, const char* notEnded)
    {
        p.setProcessEnvironment(env);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(holdsDatabase(p, database));
        QThread::msleep(waitMs);
        ASSERT_EQ(p.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(30000)) << notEnded;
    }
    bool holdsDatabase(const QProcess& p, const QString& database) const
    {
        const QString canonical = QFileInfo(database).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(p.processId()));
        for (int i = 0; i < 600; ++i) {
            for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (QFile::symLinkTarget(fds.filePath(fd)) == canonical) return true;
            QThread::msleep(100);
        }
        return false;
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
    const QStringList args = defaultConfigArgs();
    const QString database = configure();
    ASSERT_TRUE(QFile::exists(database));
    // the program ini holds the login password: its owner's only
    struct stat ini;
    ASSERT_EQ(
        ::stat(QFile::encodeName(dir.filePath("home/.local/share/Ruvexa/Ruvexa.ini")).constData(), &ini), 0);
    EXPECT_EQ(ini.st_mode & 0777, 0600u);
    // the database: opened embedded, it answers to anyone as its owner
    struct stat file;
    ASSERT_EQ(::stat(QFile::encodeName(database).constData(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // the service account's password: made for this installation, its owner's only, kept on later runs
    const QString secretsFile = dir.filePath("machine/Secrets.ini");
    struct stat secrets;
    ASSERT_EQ(::stat(QFile::encodeName(secretsFile).constData(), &secrets), 0);
    EXPECT_EQ(secrets.st_mode & 0777, 0600u);
    const QString made = servicePassword();
    EXPECT_EQ(made.size(), 24);
    // the database's owner is an account of its own, whose password only the installation's maker reads
    struct stat owner;
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("machine/Owner.ini")).constData(), &owner), 0);
    EXPECT_EQ(owner.st_mode & 0777, 0600u);
    EXPECT_EQ(ownerPassword().size(), 24);
    EXPECT_NE(ownerPassword(), made);
    {
        QFile secretsText(secretsFile);
        ASSERT_TRUE(secretsText.open(QIODevice::ReadOnly));
        EXPECT_FALSE(secretsText.readAll().contains("OwnerPassword"));
        fb::ConnectionParams p;
        p.database = database;
        p.user = QStringLiteral("VEXAOWNER");
        fb::Database asOwner(p);
        asOwner.attach();
        EXPECT_EQ(
            fb::testing::firstColumn(asOwner, QStringLiteral("SELECT TRIM(MON$OWNER) FROM MON$DATABASE")),
            QVariantList{QStringLiteral("VEXAOWNER")});
        asOwner.detach();
        // the service account, known to every workstation, reads the login list and nothing else
        p.user = QStringLiteral("VEXAMASTER");
        p.role = QStringLiteral("ROLLE_ANMELDUNG");
        fb::Database asService(p);
        asService.attach();
        EXPECT_EQ(fb::testing::firstColumn(asService, QStringLiteral("SELECT TRIM(NAME) FROM DBUSER")),
                  QVariantList{QStringLiteral("MEISTER")});
        EXPECT_THROW(fb::testing::firstColumn(asService, QStringLiteral("SELECT COUNT(*) FROM OPTIONS")),
                     fb::Error);
        asService.detach();
    }
    const QDateTime created = QFileInfo(database).lastModified();

    const QString shot = dir.filePath("main.png");
    env.insert("RUVEXA_SCREENSHOT", shot);
    EXPECT_EQ(run(program, {}), 0);
    EXPECT_TRUE(isMainWindowPicture(shot));

    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), args), 0) << "a second run reuses what is there";
    EXPECT_EQ(servicePassword(), made);
    EXPECT_EQ(ownerPassword().size(), 24);
    EXPECT_EQ(QFileInfo(database).lastModified() >= created, true);
    QFile::remove(shot);
    EXPECT_EQ(run(program, {"Standard"}), 0);
    EXPECT_TRUE(isMainWindowPicture(shot));
}

// The device database's template lies in the program folder once the configuration is made, with the
// tables the synchronisation fills; a later run keeps it.
TEST_F(ProgramTest, TheConfigurationWritesTheDeviceTemplateOnce)
{
    configure();
    const QString file = dir.filePath("prog/PVexa.db");
    ASSERT_TRUE(QFile::exists(file));
    PVexaLocalDatabase local;
    local.open(file);
    EXPECT_TRUE(local.columns("TERMIN").contains("TERMINTEXT"));
    EXPECT_TRUE(local.columns("LEISTUNG").contains("KBID"));
    local.close();
    QFile marker(file);
    ASSERT_TRUE(marker.open(QIODevice::Append));
    marker.write("x");
    marker.close();
    const qint64 size = QFileInfo(file).size();
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_EQ(QFileInfo(file).size(), size) << "an existing template is left alone";
    QFile::remove(file);
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_TRUE(QFile::exists(file)) << "a missing one is written from the configured database";
}

// A new configuration gets the shipped letter templates in its template and serial letter folders; a
// template the office put away stays away at the next run.
TEST_F(ProgramTest, TheConfigurationShipsTheLetterTemplatesOnce)
{
    configure();
    for (const char* file : {"Vorlagen/Kundenbrief.rtf", "Serienbriefe/Serienbrief.rtf"}) {
        SCOPED_TRACE(file);
        QFile shipped(dir.filePath(QStringLiteral("home/.local/share/Ruvexa/") + QLatin1String(file)));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        EXPECT_TRUE(shipped.readAll().startsWith("{\\rtf1"));
    }
    const QString removed = dir.filePath("home/.local/share/Ruvexa/Vorlagen/Kundenbrief.rtf");
    ASSERT_TRUE(QFile::remove(removed));
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_FALSE(QFile::exists(removed));
}

// A new configuration gets the fuels' emission constants in its ini folder, byte for byte as shipped; a
// file the office changed stays as it is at the next run, and a missing one comes again.
TEST_F(ProgramTest, TheConfigurationShipsTheEmissionConstantsAndKeepsTheOfficesOwn)
{
    configure();
    const QString file = dir.filePath("home/.local/share/Ruvexa/Emission.ini");
    QFile shipped(ruvexa::BuildSourceDir() + QStringLiteral("/appliances/emission/Emission.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    const auto inhalt = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(inhalt(), bytes);
    {
        QFile own(file);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("[Bezeichnungen]\r\n");
    }
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_EQ(inhalt(), QByteArray("[Bezeichnungen]\r\n")) << "the office's file stays";
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_EQ(inhalt(), bytes);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".neu"))) << "no temporary file is left";
}

// The report templates shipped beside the program reach the configuration's reports folder once per
// content, written under a temporary name and renamed; the program's start imports them. A set that is
// incomplete or cannot be written whole leaves nothing behind.
TEST_F(ProgramTest, ShippedReportsReachTheConfigurationOnceAndTheStartImportsThem)
{
    const QDir shipped(dir.filePath("prog/Reports"));
    ASSERT_TRUE(QDir().mkpath(shipped.path()));
    QStringList names;
    for (const QString& file : QString::fromUtf8(RUVEXA_REPORT_TEMPLATES).split(u'|', Qt::SkipEmptyParts)) {
        names << QFileInfo(file).fileName();
        ASSERT_TRUE(
            QFile::copy(ruvexa::BuiltFile(file.toUtf8().constData()), shipped.filePath(names.last())));
    }
    names.sort();
    ASSERT_TRUE(names.contains("Firmenliste.dat") && names.contains("Mitarbeiterliste.frf"));
    const QDir reports(dir.filePath("home/.local/share/Ruvexa/Reports"));
    const auto waiting = [&] {
        return reports.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QString database = configure();
    EXPECT_EQ(waiting(), names);

    // the run ends once its main window is up
    env.insert("RUVEXA_SCREENSHOT", dir.filePath("main.png"));
    EXPECT_EQ(run(program, {}), 0) << "the start imports them";
    EXPECT_TRUE(waiting().isEmpty());
    {
        fb::ConnectionParams p;
        p.database = database;
        fb::Database db(p);
        db.attach();
        EXPECT_EQ(
            fb::testing::firstColumn(db, "SELECT NAME || '/' || ID || '/' || DMTYP || '/' || FRVERSION FROM "
                                         "REPORT WHERE ID >= 1000000 ORDER BY ID"),
            (QVariantList{"Firmenliste/1000000/30/4", "Mitarbeiterliste/1000001/50/4",
                          "Objektliste/1000002/110/4", "Objektliste mit Preisen/1000003/210/4",
                          "Bemerkungsliste/1000004/110/4",
                          "Kehrliste/1000310/310/4", "Kehrbuch/1000311/311/4",
                          "Kehrbuch Fänge/1000312/312/4", "Kesselliste/1000313/312/4",
                          "Mängelliste/1000314/312/4", "Kehrbuch mit Rechnungen/1000350/350/4",
                          // the day lists and the work list
                          "Tagesliste/1000511/511/4", "Tagesliste Zeit/1000512/512/4",
                          "Arbeitsliste/1000513/513/4",
                          "Kundenliste/1000610/610/4", "Kunde mit Rechnungen/1000620/620/4",
                          "Saldenliste/1000650/650/4",
                          "Rechnung/1000710/710/4", "Rechnung mit Preisberechnung/1000711/711/4",
                          "Rechnung je Partei/1000715/715/4", "Rechnungsprotokoll/1000720/710/4",
                          "Mahnvorschlagsliste/1000750/750/4",
                          "Mahnung/1000810/810/4", "Tarifliste/1000910/910/4",
                          // the measurement list
                          "Messprotokoll/1001110/1110/4",
                          "Buchungsjournal/1001210/1210/4", "FIBU-Tagessalden/1001211/1210/4",
                          "Buchungssummen/1001220/1220/4", "FIBU-EA-Rechnung/1001250/1250/4",
                          "Monatsabschluss/1001300/1300/4", "Monatssummenjournal/1001301/1300/4",
                          "Angebot/1001400/1400/4", "Auftrag/1001401/1400/4", "Lieferschein/1001402/1400/4",
                          // the sweep calendar and the working day sheet
                          "Kehrkalender/1001500/1500/4", "Tagesarbeitsblatt/1001600/1600/4",
                          QString::fromUtf8("Aufträge/1001700/1700/4")}));
        db.detach();
    }
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_TRUE(waiting().isEmpty()) << "a set already delivered is not copied again";

    // A set without its template; a set whose template cannot be written (a folder holds its name).
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(shipped.filePath("Kaputt.dat"), "Typ;Name;Text;Wert;Notiz;Format\r\n0;DMTyp;;50;1.0.0.1;\r\n");
    write(shipped.filePath("Teil.dat"), "Typ;Name;Text;Wert;Notiz;Format\r\n0;DMTyp;;50;1.0.0.1;\r\n");
    write(shipped.filePath("Teil.frf"), "<report xmlns=\"urn:reportkit:1\"/>");
    ASSERT_TRUE(reports.mkdir("Teil.frf"));
    QString err;
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs(), nullptr, &err), 0);
    EXPECT_EQ(waiting(), QStringList{"Teil.frf"}) << "nothing of either set, no temporary file";
    EXPECT_TRUE(err.contains("Kaputt")) << err.toStdString();
    EXPECT_TRUE(err.contains("Teil")) << err.toStdString();
    ASSERT_TRUE(reports.rmdir("Teil.frf"));
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_EQ(waiting(), (QStringList{"Teil.dat", "Teil.frf"})) << "delivered once it can be written";

    // a changed shipped set is delivered again
    QFile::remove(reports.filePath("Teil.dat"));
    QFile::remove(reports.filePath("Teil.frf"));
    write(shipped.filePath("Firmenliste.frf"), "<report xmlns=\"urn:reportkit:1\" name=\"Firmenliste\"/>");
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_EQ(waiting(), (QStringList{"Firmenliste.dat", "Firmenliste.frf"}));
}

// Needs the Firebird server that the test script starts on 127.0.0.1.
TEST_F(ProgramTest, TheServerAccountGetsThisInstallationsServicePassword)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    fb::ConnectionParams admin;
    admin.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
    admin.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
    admin.database = host + QStringLiteral(":/tmp/ruvexa_service_test_%1.fdb").arg(QCoreApplication::applicationPid());
    fb::Database db(admin);
    db.create();
    // an account of this run only, so that parallel runs do not change each other's passwords
    const QString user = QStringLiteral("RVDIENST%1").arg(QCoreApplication::applicationPid());
    env.insert("RUVEXA_SERVICE_USER", user);
    env.remove("RUVEXA_SERVICE_PASSWORD");
    // and the database owner of such an installation, with a password of its own
    const QString ownerUser = QStringLiteral("RVEIGNER%1").arg(QCoreApplication::applicationPid());
    env.insert("RUVEXA_OWNER_USER", ownerUser);
    env.remove("RUVEXA_OWNER_PASSWORD");

    QString out, err;
    EXPECT_NE(run(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                  {"--server-database", admin.database, "--server-admin", admin.user}, &out, &err,
                  "falsch\n"),
              0);
    EXPECT_TRUE(err.contains(QStringLiteral("Datenbankfehler"))) << err.toStdString();
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                  {"--server-database", admin.database, "--server-admin", admin.user}, &out, &err,
                  admin.password.toUtf8() + '\n'),
              0)
        << err.toStdString();
    const QString password = servicePassword();
    ASSERT_EQ(password.size(), 24);

    fb::ConnectionParams service = admin;
    service.user = user;
    service.password = password;
    fb::Database asService(service);
    EXPECT_NO_THROW(asService.attach());
    asService.detach();
    service.password = QStringLiteral("Vorgabe");
    fb::Database withOther(service);
    EXPECT_THROW(withOther.attach(), fb::Error);

    // An administrator of the server other than SYSDBA manages users through the administrator role.
    const QString verwalter = QStringLiteral("RVVERWALTER%1").arg(QCoreApplication::applicationPid());
    db.executeImmediate(QStringLiteral("CREATE USER %1 PASSWORD 'Verwalt1' GRANT ADMIN ROLE").arg(verwalter));
    db.executeImmediate(QStringLiteral("GRANT RDB$ADMIN TO %1").arg(verwalter));
    EXPECT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                  {"--server-database", admin.database, "--server-admin", verwalter}, &out, &err,
                  "Verwalt1\n"),
              0)
        << err.toStdString();
    fb::Database again(fb::ConnectionParams{service.database, user, servicePassword()});
    EXPECT_NO_THROW(again.attach());
    again.detach();
    ASSERT_EQ(ownerPassword().size(), 24);
    EXPECT_NE(ownerPassword(), servicePassword());
    fb::Database asOwner(fb::ConnectionParams{service.database, ownerUser, ownerPassword()});
    EXPECT_NO_THROW(asOwner.attach());
    asOwner.detach();
    fb::Database ownerWithServicePassword(
        fb::ConnectionParams{service.database, ownerUser, servicePassword()});
    EXPECT_THROW(ownerWithServicePassword.attach(), fb::Error);

    db.executeImmediate(QStringLiteral("DROP USER %1").arg(verwalter));
    db.executeImmediate(QStringLiteral("REVOKE CREATE DATABASE FROM USER %1").arg(ownerUser));
    db.executeImmediate(QStringLiteral("DROP USER %1").arg(user));
    db.executeImmediate(QStringLiteral("DROP USER %1").arg(ownerUser));
    db.drop();
}

// The server set-up as the README gives it, from an empty server: the accounts' passwords set for a
// database file that does not exist yet, then the database built by its owner, who needs no grant of
// the administrator in between. Needs the Firebird server that the test script starts on 127.0.0.1.
TEST_F(ProgramTest, TheReadmesServerSetUpWorksFromAnEmptyServer)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    const qint64 pid = QCoreApplication::applicationPid();
    fb::ConnectionParams admin;
    admin.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
    admin.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
    admin.database = host + QStringLiteral(":/tmp/ruvexa_readme_%1.fdb").arg(pid);
    const QString service = QStringLiteral("RVDIENSTR%1").arg(pid);
    const QString owner = QStringLiteral("RVEIGNERR%1").arg(pid);
    env.insert("RUVEXA_SERVICE_USER", service);
    env.remove("RUVEXA_SERVICE_PASSWORD");
    env.insert("RUVEXA_OWNER_USER", owner);
    env.remove("RUVEXA_OWNER_PASSWORD");
    const auto missing = [&] {
        fb::Database probe(admin);
        try {
            probe.attach();
        } catch (const fb::Error& e) {
            return e.isMissingFile();
        }
        probe.detach();
        return false;
    };
    ASSERT_TRUE(missing());

    QString out, err;
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                  {"--server-database", admin.database, "--server-admin", admin.user}, &out, &err,
                  admin.password.toUtf8() + '\n'),
              0)
        << err.toStdString();
    EXPECT_TRUE(missing()) << "the database is the owner's to make";
    ASSERT_EQ(run(ruvexa::BuiltFile(RVCREATEDB), {"--password-stdin", admin.database}, &out, &err,
                  ownerPassword().toUtf8() + '\n'),
              0)
        << err.toStdString();

    fb::Database asOwner(fb::ConnectionParams{admin.database, owner, ownerPassword()});
    ASSERT_NO_THROW(asOwner.attach());
    EXPECT_EQ(fb::testing::firstColumn(asOwner, QStringLiteral("SELECT TRIM(MON$OWNER) FROM MON$DATABASE")),
              QVariantList{owner});
    EXPECT_EQ(fb::testing::firstColumn(asOwner, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")),
              QVariantList{1});
    // the service account reads the login list through its role, and nothing else
    fb::ConnectionParams asService{admin.database, service, servicePassword()};
    asService.role = QStringLiteral("ROLLE_ANMELDUNG");
    fb::Database serviceDb(asService);
    ASSERT_NO_THROW(serviceDb.attach());
    EXPECT_NO_THROW(fb::testing::firstColumn(serviceDb, QStringLiteral("SELECT COUNT(*) FROM DBUSER")));
    EXPECT_THROW(fb::testing::firstColumn(serviceDb, QStringLiteral("SELECT COUNT(*) FROM KUNDE")),
                 fb::Error);
    serviceDb.detach();
    // Only the owner was given the creation of databases.
    fb::ConnectionParams other = asService;
    other.role.clear();
    other.database = host + QStringLiteral(":/tmp/ruvexa_readme_dienst_%1.fdb").arg(pid);
    fb::Database byService(other);
    EXPECT_THROW(byService.create(), fb::Error);

    asOwner.drop();
    fb::ConnectionParams scratch = admin;
    scratch.database = other.database;
    fb::Database cleanup(scratch);
    cleanup.create();
    cleanup.executeImmediate(QStringLiteral("REVOKE CREATE DATABASE FROM USER %1").arg(owner));
    for (const QString& user : {service, owner})
        cleanup.executeImmediate(QStringLiteral("DROP USER %1").arg(user));
    cleanup.drop();
}

TEST_F(ProgramTest, SecondStartDuringTheModulePhaseEndsSilently)
{
    NamedMutex held(NamedMutex::ofInstallation(QStringLiteral("RuvexaUpdate"), QFileInfo(program).path()));
    ASSERT_TRUE(held.isHeld());
    QString out;
    EXPECT_EQ(run(program, {}, &out), 0);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
}

// A start that cannot open its database says why, in German and naming the file, and ends with status 1;
// the embedded default configuration is not made again over a database that went missing.
TEST_F(ProgramTest, FailedStartsNameTheirCause)
{
    const QString database = configure();
    const QString ini = dir.filePath("home/.local/share/Ruvexa/Ruvexa.ini");
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QByteArray whole = read(database);
    const QByteArray iniText = read(ini);
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_FALSE(iniText.isEmpty());

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        QString expected;
    };
    std::unique_ptr<fb::Database> holder;
    const Case cases[] = {
        {"deleted", [&] { QFile::remove(database); },
         QStringLiteral("Die Datenbank \"%1\" wurde nicht gefunden.").arg(database)},
        {"cut short", [&] { write(database, whole.left(5000)); },
         QStringLiteral("Die Datei \"%1\" ist keine gültige Datenbank oder sie ist beschädigt.")
             .arg(database)},
        {"held by another program",
         [&] {
             write(database, whole);
             fb::ConnectionParams p;
             p.database = database;
             holder = std::make_unique<fb::Database>(p);
             holder->attach();
         },
         QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Programm verwendet.")
             .arg(database)},
        {"no database in the ini",
         [&] {
             holder.reset();
             QByteArray text = iniText;
             text.replace("DATENBANK=", "ALTE_DATENBANK=");
             write(ini, text);
         },
         QStringLiteral("In der Konfigurationsdatei (Ruvexa.ini) ist keine Datenbank angegeben.")},
    };
    for (const Case& c : cases) {
        c.prepare();
        QString err;
        EXPECT_EQ(run(program, {}, nullptr, &err), 1) << c.name;
        EXPECT_TRUE(err.contains(c.expected)) << c.name << ": " << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Paßwort"))) << c.name;
    }

    // the default configuration exists: a missing database stays missing
    write(ini, iniText);
    QFile::remove(database);
    ASSERT_EQ(run(ruvexa::BuiltFile(RVDEFAULTCONFIG), defaultConfigArgs()), 0);
    EXPECT_FALSE(QFile::exists(database));
}

// Ended by a signal, the program closes as its close does and lets go of its database.
TEST_F(ProgramTest, TerminationSignalClosesTheProgramAndReleasesTheDatabase)
{
    const QString database = configure();
    fb::ConnectionParams params;
    params.database = database;
    // during the start (the program is connecting) and once its window is up
    for (const int waitMs : {0, 1500}) {
        SCOPED_TRACE(waitMs);
        QProcess p;
        ASSERT_NO_FATAL_FAILURE(signalDuringRun(p, database, waitMs, "the program did not end"));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        fb::Database after(params);
        EXPECT_NO_THROW(after.attach());
    }
}

// A start warning waits for its OK (on a platform whose boxes wait for an answer) when the program ini
// names another findings database than the database has registered. A signal then closes the warning,
// no main window follows, and the program ends and lets go of its database.
TEST_F(ProgramTest, TerminationSignalWhileAStartWarningIsOpenEndsTheProgram)
{
    const QString database = configure();
    const QString ini = dir.filePath("home/.local/share/Ruvexa/Ruvexa.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("[Einstellungen]",
                 "[Einstellungen]\r\nBLOBDATA=" + QFile::encodeName(dir.filePath("anders.fdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    env.insert("QT_QPA_PLATFORM", "minimal");
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(signalDuringRun(p, database, 1500, "the program went on after the warning"));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    fb::ConnectionParams params;
    params.database = database;
    fb::Database after(params);
    EXPECT_NO_THROW(after.attach());
}

// The first start asks for the federal state before anything else: a signal while the question is open
// (or before it comes) ends the start as a close where every question is answered "No": the question
// goes, no state is stored, nothing else is asked or shown, and the database is let go.
TEST_F(ProgramTest, TerminationSignalDuringTheFederalStateQuestionEndsTheStart)
{
    const QString database = configure();
    // the user's registry of the installation, read here as the program reads it
    Registry::setRootFolder(RegistryRoot::CurrentUser, dir.filePath("home/.config/ruvexa").toStdString());
    struct Back
    {
        ~Back() { Registry::setRootFolder(RegistryRoot::CurrentUser, ""); }
    } back;
    {
        Registry user(RegistryRoot::CurrentUser);
        ASSERT_TRUE(user.OpenKey("\\Software\\Ruvexa\\Version\\2.0", true));
        ASSERT_TRUE(user.DeleteValue("Land"));
    }
    fb::ConnectionParams params;
    params.database = database;
    for (const int waitMs : {0, 1500}) {
        SCOPED_TRACE(waitMs);
        QProcess p;
        // the question comes right after the connection; the signal reaches it open or just before it
        ASSERT_NO_FATAL_FAILURE(signalDuringRun(p, database, waitMs, "the question stayed open"));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("shutdown"), Qt::CaseInsensitive)) << err.toStdString();
        fb::Database after(params);
        EXPECT_NO_THROW(after.attach());
        Registry user(RegistryRoot::CurrentUser);
        EXPECT_FALSE(user.OpenKeyReadOnly("\\Software\\Ruvexa\\Version\\2.0") && user.ValueExists("Land"))
            << "no federal state was chosen";
    }
}

// Another user than root: the embedded engine's lock files go to the lock folder of the database's group,
// which that user makes.
TEST_F(ProgramTest, AnotherUserThanRootStartsTheEmbeddedDefault)
{
    if (::getuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "needs root and setpriv to become another user";
    const uid_t nobody = 65534;
    // the user's own folders; the program folder readable by all
    for (const char* sub : {"home", "runtime-nobody", "shots"}) {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(sub)));
        ASSERT_EQ(::chown(dir.filePath(sub).toLocal8Bit().constData(), nobody, nobody), 0);
    }
    // the federal state chosen before belongs to the user as well
    QStringList userRegistry{dir.filePath("home/.config"), dir.filePath("home/.config/ruvexa")};
    for (const QString& f : QDir(dir.filePath("home/.config/ruvexa")).entryList(QDir::Files))
        userRegistry << dir.filePath("home/.config/ruvexa/" + f);
    for (const QString& f : userRegistry)
        ASSERT_EQ(::chown(f.toLocal8Bit().constData(), nobody, nobody), 0) << f.toStdString();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(dir.filePath("prog"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // the built tools, copied where the user can reach them
    const QString tools = dir.filePath("tools");
    ASSERT_TRUE(QDir().mkpath(tools));
    QFile::setPermissions(tools, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                     QFile::ExeOther);
    for (const char* tool : {RVDEFAULTCONFIG, RVCREATEDB}) {
        const QString target = tools + u'/' + QFileInfo(QString::fromUtf8(tool)).fileName();
        ASSERT_TRUE(QFile::copy(ruvexa::BuiltFile(tool), target));
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime-nobody"));
    env.insert("RUVEXA_MACHINE_CONFIG", dir.filePath("home/machine"));
    env.remove("FIREBIRD_LOCK");
    const QStringList asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    QStringList config = asNobody;
    config << tools + "/rvdefaultconfig"
           << "--program-dir" << dir.filePath("prog") << "--data-dir"
           << dir.filePath("home/.local/share/Ruvexa") << "--rvcreatedb" << tools + "/rvcreatedb";
    QString out, err;
    ASSERT_EQ(run("setpriv", config, &out, &err), 0) << err.toStdString();

    const QString shot = dir.filePath("shots/main.png");
    env.insert("RUVEXA_SCREENSHOT", shot);
    EXPECT_EQ(run("setpriv", asNobody + QStringList{program}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(isMainWindowPicture(shot));
}

// Two logins start programs on one database at the same time: one user twice (each login with a
// runtime folder of its own), and two users of the database's group. Their engines share the database's
// lock folder, so each sees what the other saved while both stay attached, and the file stays valid.
TEST_F(ProgramTest, TwoLoginsOnOneDatabaseSeeEachOthersChanges)
{
    const QString configured = configure();
    const bool asUsers = ::getuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty();
    const gid_t group = 53000 + gid_t(::getpid() % 1000);
    const struct
    {
        const char* name;
        uid_t users[2]; // 0: the test's own user
    } cases[] = {{"one user, two runtime folders", {0, 0}}, {"two users of the group", {40001, 40002}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.users[0] != 0 && !asUsers) {
            std::cout << "[ SKIPPED  ] two users of a group need root and setpriv\n";
            continue;
        }
        const QString folderOfCase = dir.filePath(c.users[0] ? "gruppe" : "eigen");
        ASSERT_TRUE(QDir().mkpath(folderOfCase));
        const QString database = folderOfCase + "/ruvexa.fdb";
        ASSERT_TRUE(QFile::copy(configured, database));
        if (c.users[0] != 0) {
            // the database belongs to the program users' group, readable and writable by it
            ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
            ASSERT_EQ(::chown(QFile::encodeName(folderOfCase).constData(), 0, group), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folderOfCase).constData(), 0750), 0);
            ASSERT_EQ(::chown(QFile::encodeName(database).constData(), 0, group), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0660), 0);
        }
        QProcess logins[2];
        const QString names[2] = {"LOGIN_EINS", "LOGIN_ZWEI"};
        const auto start = [&](int i) {
            const QString runtime = folderOfCase + QStringLiteral("/runtime-login%1").arg(i + 1);
            QDir().mkpath(runtime);
            QProcessEnvironment login = env;
            login.remove("FIREBIRD_LOCK");
            login.remove("FIREBIRD");
            login.insert("XDG_RUNTIME_DIR", runtime);
            logins[i].setProcessEnvironment(login);
            const QStringList peer{database, names[i], names[1 - i]};
            if (c.users[i] == 0) {
                logins[i].start(ruvexa::BuiltFile(LOCK_PEER), peer);
            } else {
                EXPECT_EQ(::chown(QFile::encodeName(runtime).constData(), c.users[i], group), 0);
                logins[i].start("setpriv", QStringList{QStringLiteral("--reuid=%1").arg(c.users[i]),
                                                       QStringLiteral("--regid=%1").arg(group),
                                                       "--clear-groups", "--", ruvexa::BuiltFile(LOCK_PEER)} +
                                               peer);
            }
            return logins[i].waitForStarted();
        };
        ASSERT_TRUE(start(0));
        // the first login has saved its row and stays attached before the second starts
        ASSERT_TRUE(logins[0].waitForReadyRead(120000)) << logins[0].readAllStandardError().toStdString();
        const QString firstFolder = QString::fromUtf8(logins[0].readLine()).trimmed();
        ASSERT_TRUE(start(1));
        ASSERT_TRUE(logins[1].waitForFinished(150000));
        ASSERT_TRUE(logins[0].waitForFinished(150000));
        EXPECT_EQ(logins[1].exitCode(), 0) << logins[1].readAllStandardError().toStdString();
        EXPECT_EQ(logins[0].exitCode(), 0) << "the first login never saw the second's row "
                                           << logins[0].readAllStandardError().toStdString();
        const QString secondFolder = QString::fromUtf8(logins[1].readLine()).trimmed();
        EXPECT_EQ(firstFolder, fb::SharedLockFolderOf(database));
        EXPECT_EQ(secondFolder, firstFolder);
        // the folder is the database group's only
        struct stat folder;
        ASSERT_EQ(::stat(QFile::encodeName(firstFolder).constData(), &folder), 0);
        struct stat file;
        ASSERT_EQ(::stat(QFile::encodeName(database).constData(), &file), 0);
        EXPECT_EQ(folder.st_gid, file.st_gid);
        EXPECT_EQ(folder.st_mode & 07777, 02770u);

        QString out, err;
        EXPECT_EQ(run("gfix", {"-v", "-full", "-user", "SYSDBA", database}, &out, &err), 0)
            << err.toStdString();
        EXPECT_EQ(out.trimmed() + err.trimmed(), QString()) << "gfix found faults";
        fb::ConnectionParams params;
        params.database = database;
        fb::Database after(params);
        after.attach();
        EXPECT_EQ(fb::testing::firstColumn(after,
                                           "SELECT NAME FROM OPTIONS WHERE NAME STARTING WITH 'LOGIN_' "
                                           "ORDER BY NAME"),
                  (QVariantList{"LOGIN_EINS", "LOGIN_ZWEI"}));
        // the folder of this run's own group goes with the test
        if (c.users[0] != 0) QDir(firstFolder).removeRecursively();
    }
}

// A database whose shared lock folder is not the group's (made by someone else, open to everyone) is
// refused with a German message, and nothing is written.
TEST_F(ProgramTest, ADatabaseWhoseLockFolderIsNotFitIsRefused)
{
    const QString database = dir.filePath("fremd/ruvexa.fdb");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("fremd")));
    ASSERT_TRUE(QFile::copy(configure(), database));
    // a group of its own, whose folder somebody else made open to everyone
    const gid_t group = 54321 + (::getpid() % 1000);
    if (::chown(QFile::encodeName(database).constData(), uid_t(-1), group) != 0)
        GTEST_SKIP() << "needs the right to give a file a group";
    const QByteArray folder = QFile::encodeName(fb::SharedLockFolderOf(database));
    ::mkdir(folder.constData(), 0777);
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    const QString planted = QFile::decodeName(folder) + "/fremd";
    QFile plantedFile(planted);
    ASSERT_TRUE(plantedFile.open(QIODevice::WriteOnly));
    plantedFile.close();
    const auto clean = qScopeGuard([&] {
        QFile::remove(planted);
        ::rmdir(folder.constData());
    });
    QProcessEnvironment login = env;
    login.remove("FIREBIRD_LOCK");
    login.remove("FIREBIRD");
    QProcess p;
    p.setProcessEnvironment(login);
    p.start(ruvexa::BuiltFile(LOCK_PEER), {database, "LOGIN_EINS", "LOGIN_ZWEI"});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QString::fromUtf8("kann nicht geöffnet werden: Der gemeinsame Sperrordner")))
        << err.toStdString();
    EXPECT_EQ(QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"fremd"})
        << "the engine did not start there";
}

// The README's start on a tree that another user built: scripts/run checks, builds nothing and starts
// the program headless, writing nothing into the build folder.
TEST_F(ProgramTest, AnotherUserThanTheBuilderStartsTheBuiltTreeWithTheRunScript)
{
    if (::getuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "needs root and setpriv to become another user";
    const QString source = ruvexa::BuildSourceDir();
    const QString build = ruvexa::BuildBinaryDir();
    if (QFileInfo(build).canonicalFilePath() != QFileInfo(source + "/build").canonicalFilePath())
        GTEST_SKIP() << "scripts/run starts the tree's own build folder, not this one";
    // The builder brings the tree up to date first, as a build before the start does.
    const QStringList targets{"Ruvexa",  "Berigo",          "RVLiveUpdate", "PVexa",    "RVArchiv", "Pflegor",
                              "Textora", "rvdefaultconfig", "rvcreatedb",   "RVUdrLib", "RVUdfLib"};
    QString out, err;
    ASSERT_EQ(run("ninja", QStringList{"-C", build} + targets, &out, &err), 0) << out.toStdString();
    const uid_t nobody = 65534;
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    // Each user starts the program headless with a home of its own (the federal state chosen before);
    // the builder first, as the README asks, then the other user.
    const auto startAs = [&](const QString& home, const QStringList& asUser, QString& errors) {
        for (const char* sub : {"", "/.config/ruvexa", "/runtime", "/shots"})
            EXPECT_TRUE(QDir().mkpath(home + QLatin1String(sub)));
        Registry::setRootFolder(RegistryRoot::CurrentUser, (home + "/.config/ruvexa").toStdString());
        {
            Registry user(RegistryRoot::CurrentUser);
            EXPECT_TRUE(user.OpenKey("\\Software\\Ruvexa\\Version\\2.0", true));
            user.WriteString("Land", "0");
        }
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        QProcessEnvironment runEnv = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "FIREBIRD_LOCK", "FIREBIRD",
              "RUVEXA_MACHINE_CONFIG", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            runEnv.remove(name);
        runEnv.insert("HOME", home);
        runEnv.insert("XDG_RUNTIME_DIR", home + "/runtime");
        runEnv.insert("RUVEXA_SCREENSHOT", home + "/shots/main.png");
        if (asUser.isEmpty()) {
            // the builder's machine registry stays the test's
            runEnv.insert("RUVEXA_MACHINE_CONFIG", home + "/machine");
        } else {
            QProcess chown;
            chown.start("chown", {"-R", "65534:65534", home});
            EXPECT_TRUE(chown.waitForFinished() && chown.exitCode() == 0);
        }
        env = runEnv;
        QString output;
        const int rc = asUser.isEmpty()
                           ? run(source + "/scripts/run", {}, &output, &errors)
                           : run("setpriv", asUser + QStringList{source + "/scripts/run"}, &output, &errors);
        return rc;
    };
    QString builderErrors;
    ASSERT_EQ(startAs(dir.filePath("builder"), {}, builderErrors), 0) << builderErrors.toStdString();
    ASSERT_TRUE(isMainWindowPicture(dir.filePath("builder/shots/main.png")));
    // the build folder as the builder left it: its logs and manifest are not the user's to write
    const QStringList builderFiles{build + "/.ninja_log", build + "/build.ninja", build + "/CMakeCache.txt"};
    std::vector<qint64> before;
    for (const QString& f : builderFiles)
        before.push_back(QFileInfo(f).lastModified().toMSecsSinceEpoch());

    const int rc =
        startAs(dir.filePath("other"), {"--reuid=65534", "--regid=65534", "--clear-groups", "--"}, err);
    EXPECT_EQ(rc, 0) << err.toStdString();
    EXPECT_FALSE(err.contains("ninja: error")) << err.toStdString();
    EXPECT_TRUE(isMainWindowPicture(dir.filePath("other/shots/main.png"))) << err.toStdString();
    struct stat database;
    ASSERT_EQ(
        ::stat(dir.filePath("other/.local/share/Ruvexa/ruvexa.fdb").toLocal8Bit().constData(), &database), 0);
    EXPECT_EQ(database.st_uid, nobody);
    for (qsizetype i = 0; i < builderFiles.size(); ++i)
        EXPECT_EQ(QFileInfo(builderFiles[i]).lastModified().toMSecsSinceEpoch(), before[std::size_t(i)])
            << builderFiles[i].toStdString();
}

} // namespace
