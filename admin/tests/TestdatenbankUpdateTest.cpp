// The update script that gives a database made before the test database the procedures that switch
// its change logging off and take the planning over, followed by the procedure file with their bodies.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const char* const kTestdatenbankObjects[] = {
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('SWITCH_LOGGING', 'RP_IMPORT') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('SWITCH_LOGGING', 'RP_IMPORT') AND RDB$USER STARTING "
    "WITH 'ROLLE_' ORDER BY 1",
};

class TestdatenbankUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP PROCEDURE RP_IMPORT", "DROP PROCEDURE SWITCH_LOGGING"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kTestdatenbankObjects)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(TestdatenbankUpdate, MakesTheProceduresOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    // the two procedures; RP_IMPORT run by the four roles, SWITCH_LOGGING (an option) by master and laptop
    ASSERT_EQ(expected.size(), 2 + 4 + 2);
    ASSERT_TRUE(objekte(old.db()).isEmpty());

    updateWithRights("updates/testdatenbank.sql", "30-procedures/16-admin.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    updateWithRights("updates/testdatenbank.sql", "30-procedures/16-admin.sql");
    EXPECT_EQ(objekte(old.db()), expected);

    old.db().executeImmediate(QStringLiteral("EXECUTE PROCEDURE SWITCH_LOGGING (0)"));
    EXPECT_EQ(
        fb::testing::firstColumn(old.db(), QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = 'LOGGING'")),
        QVariantList{QStringLiteral("0")});
}
