// The table of RoleRights.h on the Firebird server that the test script starts on 127.0.0.1: there every
// role's user logs in with a password of its own, as the office's programs do.
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"
#include "database/tests/RoleRights.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSysInfo>

namespace rolerights_server {

// The server's administrator with a database file of this run, named after `stem`; no database name
// when the test script started no server. The server runs as its own user: the file lies where that user
// may write.
fb::ConnectionParams admin(const char* stem)
{
    fb::ConnectionParams p;
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) return p;
    p.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
    p.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
    p.database = host + QStringLiteral(":/tmp/ruvexa_%1_%2.fdb")
                            .arg(QLatin1String(stem))
                            .arg(QCoreApplication::applicationPid());
    return p;
}

// A password made up for this run only.
QString madeUpPassword()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36).left(8);
}

} // namespace rolerights_server

TEST(RoleRightsServer, EachRoleWritesOnlyTheTablesItsWorkNeeds)
{
    const fb::ConnectionParams admin = rolerights_server::admin("rights");
    if (admin.database.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    const qint64 pid = QCoreApplication::applicationPid();
    schema::createDatabaseFromSchema(admin, schema::testing::SchemaTestDatabase::schemaDir());
    fb::Database owner(admin);
    owner.attach();
    rolerights::putRows(owner);
    // a user of our own for each role; the passwords are made up for this run only
    QStringList users;
    QMap<QString, QString> passwords;
    for (const char* role : rolerights::kRoles) {
        const QString user = QStringLiteral("RVR%1_%2").arg(pid).arg(users.size());
        const QString password = rolerights_server::madeUpPassword();
        owner.executeImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(user, password));
        owner.executeImmediate(QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(role), user));
        users << user;
        passwords[QLatin1String(role)] = password;
    }
    int next = 0;
    rolerights::checkEveryRole([&](const QString& role) {
        fb::ConnectionParams p = admin;
        p.user = users.value(next++);
        p.password = passwords.value(role);
        p.role = role;
        auto db = std::make_unique<fb::Database>(p);
        db->attach();
        EXPECT_TRUE(db->isRemote());
        return db;
    });
    const auto again = [&](int index) {
        fb::ConnectionParams p = admin;
        p.user = users.value(index);
        p.role = QLatin1String(rolerights::kRoles[index]);
        p.password = passwords.value(p.role);
        auto db = std::make_unique<fb::Database>(p);
        db->attach();
        return db;
    };
    {
        SCOPED_TRACE("a device's own row");
        auto device = again(4);
        rolerights::checkOwnDeviceRow(owner, *device, users.value(4));
        device->detach();
    }
    // On the server every connection names its computer: a journeyman's or technician's program marks
    // installs for the workstation it runs on (the computer, "_REMOTE" of it, or "LOCALHOST" on the server
    // itself), never for another one, whose update would then not be offered there; master and laptop
    // keep the update window, where the office marks any workstation.
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(rolerights::kRoles[index]);
        auto db = again(index);
        const bool office = index < 2;
        const QString host = QSysInfo::machineHostName().trimmed().toUpper();
        const auto mark = [&](const QString& station) {
            return rolerights::allowed(
                *db, QStringLiteral("INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (1, '%1')").arg(station));
        };
        EXPECT_TRUE(mark(host));
        EXPECT_TRUE(mark(host.toLower()));
        EXPECT_TRUE(mark(host + QStringLiteral("_REMOTE")));
        EXPECT_TRUE(mark(QStringLiteral("LOCALHOST")));
        EXPECT_EQ(mark(QStringLiteral("BUERO-PC")), office);
        EXPECT_EQ(mark(host + QStringLiteral("X")), office);
        EXPECT_EQ(rolerights::allowed(*db, QStringLiteral("UPDATE ANWENDER_UPDATES SET NAME = 'BUERO-PC'")),
                  office);
        db->detach();
    }
    for (const QString& user : users)
        owner.executeImmediate(QStringLiteral("DROP USER %1").arg(user));
    owner.drop();
}

// The service account on the server: the database's builder gives it the login list's role, and with its
// own password it reads that list and nothing more; a wrong password does not log in at all.
TEST(RoleRightsServer, TheServiceAccountReadsOnlyTheLoginList)
{
    const fb::ConnectionParams admin = rolerights_server::admin("service_rights");
    if (admin.database.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    const QString service = QStringLiteral("RVDIENST%1").arg(QCoreApplication::applicationPid());
    const QString password = rolerights_server::madeUpPassword();
    const QByteArray oldService = qgetenv("RUVEXA_SERVICE_USER");
    qputenv("RUVEXA_SERVICE_USER", service.toUtf8());
    schema::createDatabaseFromSchema(admin, schema::testing::SchemaTestDatabase::schemaDir());
    if (oldService.isEmpty())
        qunsetenv("RUVEXA_SERVICE_USER");
    else
        qputenv("RUVEXA_SERVICE_USER", oldService);
    fb::Database owner(admin);
    owner.attach();
    rolerights::putRows(owner);
    owner.executeImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(service, password));

    const auto attach = [&](const QString& role, const QString& pw) {
        fb::ConnectionParams p = admin;
        p.user = service;
        p.password = pw;
        p.role = role;
        auto db = std::make_unique<fb::Database>(p);
        db->attach();
        EXPECT_TRUE(db->isRemote());
        return db;
    };
    EXPECT_THROW(attach(QStringLiteral("ROLLE_ANMELDUNG"), QStringLiteral("falsch")), fb::Error);
    auto asService = attach(QStringLiteral("ROLLE_ANMELDUNG"), password);
    auto withoutRole = attach(QString(), password);
    rolerights::checkServiceAccount(owner, *asService, *withoutRole);
    withoutRole->detach();
    asService->detach();
    owner.executeImmediate(QStringLiteral("DROP USER %1").arg(service));
    owner.drop();
}
