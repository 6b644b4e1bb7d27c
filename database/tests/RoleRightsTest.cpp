// What each role of the login may do with the tables whose writing is kept to some roles: a user of each
// role attaches through the embedded engine and runs the table of statements of RoleRights.h.
#include "database/tests/RoleRights.h"
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/core/BuildPaths.h"

#include <QProcess>
#include <QTemporaryDir>

using rolerights::allowed;

TEST(RoleRights, EachRoleWritesOnlyTheTablesItsWorkNeeds)
{
    schema::testing::SchemaTestDatabase temp;
    rolerights::putRows(temp.db());
    for (const char* role : rolerights::kRoles)
        temp.db().executeImmediate(QStringLiteral("GRANT %1 TO U_%1").arg(QLatin1String(role)));
    rolerights::checkEveryRole(
        [&](const QString& role) { return temp.attachAnother(QStringLiteral("U_") + role, role); });
    auto device = temp.attachAnother(QStringLiteral("U_ROLLE_SYNC"), QStringLiteral("ROLLE_SYNC"));
    rolerights::checkOwnDeviceRow(temp.db(), *device, QStringLiteral("U_ROLLE_SYNC"));
    device->detach();
}

// In the findings database a device reads and stores findings but deletes none.
TEST(RoleRights, ADeviceDeletesNoFindings)
{
    schema::testing::SchemaTestDatabase temp;
    fb::ConnectionParams params = temp.params();
    params.database = temp.folder() + QStringLiteral("/blobdata.fdb");
    schema::createDatabaseFromSchema(params, schema::testing::SchemaTestDatabase::schemaDir() +
                                                 QStringLiteral("/blobdata"));
    fb::Database owner(params);
    owner.attach();
    owner.executeImmediate(QStringLiteral("GRANT ROLLE_SYNC TO TABLET1"));
    owner.detach();
    params.user = QStringLiteral("TABLET1");
    params.role = QStringLiteral("ROLLE_SYNC");
    fb::Database device(params);
    device.attach();
    EXPECT_TRUE(allowed(device, QStringLiteral("SELECT COUNT(*) FROM DATEN")));
    EXPECT_TRUE(allowed(device, QStringLiteral("SELECT COUNT(*) FROM DATEN_EPEN")));
    EXPECT_FALSE(allowed(device, QStringLiteral("DELETE FROM DATEN")));
    EXPECT_FALSE(allowed(device, QStringLiteral("DELETE FROM DATEN_EPEN")));
    device.detach();
}

// A database made for an installation whose owner is an account of its own: every workstation knows the
// service account's password, so that account reads the login list through its role and nothing more,
// while the owner keeps everything.
TEST(RoleRights, TheServiceAccountReadsOnlyTheLoginListOfADatabaseItDoesNotOwn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ruvexa.fdb"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RUVEXA_OWNER_USER"), QStringLiteral("EIGNER"));
    env.insert(QStringLiteral("RUVEXA_SERVICE_USER"), QStringLiteral("DIENST"));
    QProcess create;
    create.setProcessEnvironment(env);
    create.start(ruvexa::BuiltFile(RVCREATEDB),
                 {QStringLiteral("--schema"), schema::testing::SchemaTestDatabase::schemaDir(), file});
    ASSERT_TRUE(create.waitForFinished(180000));
    ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();

    const auto attach = [&](const char* user, const char* role) {
        fb::ConnectionParams p;
        p.database = file;
        p.user = QString::fromLatin1(user);
        p.role = QString::fromLatin1(role);
        auto db = std::make_unique<fb::Database>(p);
        db->attach();
        return db;
    };
    auto owner = attach("EIGNER", "");
    rolerights::putRows(*owner);
    {
        fb::Transaction tr(*owner);
        EXPECT_EQ(
            fb::Statement::selectRow(*owner, tr, QStringLiteral("SELECT TRIM(MON$OWNER) FROM MON$DATABASE"))
                .value(0)
                .toString(),
            QStringLiteral("EIGNER"));
        tr.commit();
    }
    auto service = attach("DIENST", "ROLLE_ANMELDUNG");
    auto withoutRole = attach("DIENST", "");
    rolerights::checkServiceAccount(*owner, *service, *withoutRole);
    withoutRole->detach();
    service->detach();
    owner->detach();
}
