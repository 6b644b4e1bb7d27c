// The device synchronisation on the Firebird server that the test script starts on 127.0.0.1, with logins
// of the server's security database: a device row named after a login the synchronisation did not make
// neither renames nor drops that login; a device it made is renamed with its login.
#include "database/SchemaBuilder.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "platform/firebird/FbError.h"
#include "platform/registry/Registry.h"
#include "programs/pvexa/DatenSyncPVexa.h"
#include "shell/core/OptionsRegistry.h"

#include <QCoreApplication>

namespace {

class SyncPVexaServer : public ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
        if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
        pid = QCoreApplication::applicationPid();
        admin.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
        admin.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
        admin.database = host + QStringLiteral(":/tmp/ruvexa_pvexa_sync_%1.fdb").arg(pid);
        schema::createDatabaseFromSchema(admin, schema::testing::SchemaTestDatabase::schemaDir());
        ModuleDatabaseTest::SetUp();
        // the synchronisation works on the server's database, as the server's administrator
        connection->DB().detach();
        connection->DB().setParams(admin);
        connection->DB().attach();
        Registry::setRootFolder(RegistryRoot::CurrentUser, work.filePath(QStringLiteral("user")).toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine,
                                work.filePath(QStringLiteral("machine")).toStdString());
        SetProgramSetting(QStringLiteral("DATENBANK"), admin.database);
        SetProgramSetting(QStringLiteral("BLOBDATA"), QStringLiteral("*"));
        qputenv("RUVEXA_PVEXA_ADMIN_USER", admin.user.toUtf8());
        qputenv("RUVEXA_PVEXA_ADMIN_PASSWORD", admin.password.toUtf8());
        sync.reset(CreateDataModule<TDMSyncPVexa>());
        sync->TempFolder = work.filePath(QStringLiteral("Temp")) + QLatin1Char('/');
        sync->ExchangeFolder = work.filePath(QStringLiteral("DATA")) + QLatin1Char('/');
        sync->GrantUser()->SetAccountFolder(work.path());
        sync->OnLog = [this](const QString& line) { lines << line; };
        owner = std::make_unique<fb::Database>(admin);
        owner->attach();
    }
    void TearDown() override
    {
        if (!owner) return;
        sync.reset();
        for (const QString& user : made)
            try {
                owner->executeImmediate(QStringLiteral("DROP USER %1").arg(user));
            } catch (const fb::Error&) {
                // renamed or dropped by the test already
            }
        qunsetenv("RUVEXA_PVEXA_ADMIN_USER");
        qunsetenv("RUVEXA_PVEXA_ADMIN_PASSWORD");
        SetProgramSetting(QStringLiteral("DATENBANK"), QVariant());
        SetProgramSetting(QStringLiteral("BLOBDATA"), QVariant());
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        ModuleDatabaseTest::TearDown();
        owner->drop();
    }
    // Whether the login logs in with its password (and the role, when one is given).
    bool logsIn(const QString& user, const QString& password, const QString& role = {})
    {
        fb::ConnectionParams p = admin;
        p.user = user;
        p.password = password;
        p.role = role;
        try {
            fb::Database db(p);
            db.attach();
            db.detach();
            return true;
        } catch (const fb::Error&) {
            return false;
        }
    }
    QVariant scalar(const QString& sql) { return fb::testing::firstColumn(*owner, sql).value(0); }

    qint64 pid = 0;
    fb::ConnectionParams admin;
    QTemporaryDir work;
    QStringList lines;
    QStringList made;
    std::unique_ptr<TDMSyncPVexa> sync;
    std::unique_ptr<fb::Database> owner;
};

} // namespace

TEST_F(SyncPVexaServer, ALoginNotMadeAsADeviceKeepsItsAccountAndADeviceIsRenamedWithItsLogin)
{
    // a login of the server without a role in this database, and a device row of its name with the
    // connection number a request will carry
    const QString fremd = QStringLiteral("RVFREMD%1").arg(pid);
    owner->executeImmediate(QStringLiteral("CREATE USER %1 PASSWORD 'fremd1'").arg(fremd));
    made << fremd;
    owner->executeImmediate(
        QStringLiteral("INSERT INTO ANWENDER (NAME, TYP, IDRANGE, DEVICEID) VALUES ('%1', '5', 40, 'ABCD0001')")
            .arg(fremd));
    const QString sender = QStringLiteral("ABCD0001");
    const QString evil = QStringLiteral("RVEVIL%1").arg(pid);
    made << evil;
    EXPECT_FALSE(sync->ChangeDeviceName(fremd, evil, QStringLiteral("boese1"), &sender));
    EXPECT_EQ(lines, QStringList{QStringLiteral("*** FEHLER: Gerät kann nicht umbenannt werden: ") + fremd +
                                 QStringLiteral(" ist kein Benutzer eines Geräts")});
    EXPECT_TRUE(logsIn(fremd, QStringLiteral("fremd1")));
    EXPECT_FALSE(logsIn(evil, QStringLiteral("boese1")));
    sync->DeleteDevice(fremd);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ANWENDER WHERE NAME = '%1'").arg(fremd)).toInt(), 0);
    EXPECT_TRUE(logsIn(fremd, QStringLiteral("fremd1"))) << "the device window leaves the login";

    // a device the synchronisation makes is renamed with its login
    const QString tablet = QStringLiteral("RVTAB%1").arg(pid), renamed = QStringLiteral("RVNEU%1").arg(pid);
    made << tablet << renamed;
    lines.clear();
    sync->AddDevice(QString(), tablet, QStringLiteral("tab1"));
    EXPECT_TRUE(logsIn(tablet, QStringLiteral("tab1"), QStringLiteral("ROLLE_SYNC")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(sync->ChangeDeviceName(tablet, renamed, QStringLiteral("neu1")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(logsIn(tablet, QStringLiteral("tab1")));
    EXPECT_TRUE(logsIn(renamed, QStringLiteral("neu1"), QStringLiteral("ROLLE_SYNC")));
    EXPECT_EQ(scalar("SELECT LIST(NAME) FROM GERAETEANMELDUNG").toString(), renamed);
}
