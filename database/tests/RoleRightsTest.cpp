// What each role of the login may do with the tables whose writing is kept to some roles: a user of each
// role attaches and runs a table of statements, each allowed or refused by the engine.
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

namespace {

// True when the statement ran; false when the engine refused it for want of a right. Nothing stays.
bool allowed(fb::Database& db, const QString& sql)
{
    fb::Transaction tr(db);
    try {
        fb::Statement st(db, tr);
        st.prepare(sql);
        st.execute();
        st.close();
        tr.rollback();
        return true;
    } catch (const fb::Error& e) {
        if (tr.isActive()) tr.rollback();
        if (e.sqlCode() != -551) throw;
        return false;
    }
}

} // namespace

TEST(RoleRights, EachRoleWritesOnlyTheTablesItsWorkNeeds)
{
    schema::testing::SchemaTestDatabase temp;
    temp.db().executeImmediate(
        QStringLiteral("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (1, 1, '3.8.1')"));
    temp.db().executeImmediate(
        QStringLiteral("INSERT INTO DBUSER (NAME, ROLLE) VALUES ('ANNA', 'ROLLE_GESELLE')"));
    const char* roles[] = {"ROLLE_MEISTER", "ROLLE_LAPTOP", "ROLLE_GESELLE", "ROLLE_TECHNIK", "ROLLE_SYNC"};
    for (const char* role : roles)
        temp.db().executeImmediate(QStringLiteral("GRANT %1 TO U_%1").arg(QLatin1String(role)));

    struct Case
    {
        const char* sql;
        bool meister, laptop, geselle, technik, sync;
    };
    const Case cases[] = {
        // Update packages: stored and removed by the roles that install updates; read by every office role,
        // which marks what its workstation installed.
        {"SELECT COUNT(*) FROM UPDATES", true, true, true, true, false},
        {"INSERT INTO UPDATES (ID, NR, VERSION) VALUES (2, 20, '3.8.2')", true, true, false, false, false},
        {"UPDATE UPDATES SET DATEN = 'x' WHERE ID = 1", true, true, false, false, false},
        {"DELETE FROM UPDATES WHERE ID = 1", true, true, false, false, false},
        {"INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (1, 'PC1')", true, true, true, true, false},
        // The login list: read by every office role, written by the administrator's role only.
        {"SELECT ROLLE FROM DBUSER WHERE NAME = 'ANNA'", true, true, true, true, false},
        {"UPDATE DBUSER SET ROLLE = 'ROLLE_MEISTER' WHERE NAME = 'ANNA'", true, false, false, false, false},
        {"INSERT INTO DBUSER (NAME, ROLLE) VALUES ('OTTO', 'ROLLE_MEISTER')", true, false, false, false,
         false},
        {"DELETE FROM DBUSER WHERE NAME = 'ANNA'", true, false, false, false, false},
        // A device deletes device rows only, through its procedure, never a workstation's row directly.
        {"DELETE FROM ANWENDER WHERE NAME = 'PC1'", true, true, true, true, false},
        {"EXECUTE PROCEDURE DELETE_MOBILECLIENT('Tablet1')", true, true, true, true, true},
        {"UPDATE ANWENDER SET DEVICEID = 'x' WHERE NAME = 'Tablet1'", true, true, true, true, true},
    };
    for (const char* role : roles) {
        auto db = temp.attachAnother(QStringLiteral("U_") + QLatin1String(role), QLatin1String(role));
        for (const Case& c : cases) {
            const bool expected = QLatin1String(role) == QLatin1String("ROLLE_MEISTER")   ? c.meister
                                  : QLatin1String(role) == QLatin1String("ROLLE_LAPTOP")  ? c.laptop
                                  : QLatin1String(role) == QLatin1String("ROLLE_GESELLE") ? c.geselle
                                  : QLatin1String(role) == QLatin1String("ROLLE_TECHNIK") ? c.technik
                                                                                          : c.sync;
            EXPECT_EQ(allowed(*db, QString::fromLatin1(c.sql)), expected) << role << ": " << c.sql;
        }
        db->detach();
    }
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
