// What each role of the login may do with the tables whose writing is kept to some roles: a user of each
// role attaches through the embedded engine and runs the table of statements of RoleRights.h.
#include "database/tests/RoleRights.h"
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"

using rolerights::allowed;

TEST(RoleRights, EachRoleWritesOnlyTheTablesItsWorkNeeds)
{
    schema::testing::SchemaTestDatabase temp;
    rolerights::putRows(temp.db());
    for (const char* role : rolerights::kRoles)
        temp.db().executeImmediate(QStringLiteral("GRANT %1 TO U_%1").arg(QLatin1String(role)));
    rolerights::checkEveryRole(
        [&](const QString& role) { return temp.attachAnother(QStringLiteral("U_") + role, role); });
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
