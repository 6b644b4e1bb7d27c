// The update script that gives a database made before the SMS sending its settings table and the
// procedure that writes it, followed by the procedure file that gives the body.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The table, the procedure and the roles' rights as a new database has them.
const char* const kSettingsObjects[] = {
    "SELECT TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
    "|| "
    "':' || COALESCE(R.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'SETTINGS' ORDER BY 1",
    "SELECT TRIM(RDB$CONSTRAINT_NAME) || ':' || TRIM(RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS "
    "WHERE "
    "RDB$RELATION_NAME = 'SETTINGS' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME = 'CHANGE_SETTING'",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('SETTINGS', 'CHANGE_SETTING') AND RDB$USER STARTING "
    "WITH "
    "'ROLLE_' ORDER BY 1",
};

class SettingsUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP PROCEDURE CHANGE_SETTING"});
        makeOld({"DROP TABLE SETTINGS"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kSettingsObjects)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(SettingsUpdate, MakesTheTableAndProcedureOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_GE(expected.size(), 3 + 1 + 1 + 4);
    ASSERT_TRUE(objekte(old.db()).isEmpty());

    update("updates/settings.sql", "30-procedures/15-interfaces.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    update("updates/settings.sql", "30-procedures/15-interfaces.sql");
    EXPECT_EQ(objekte(old.db()), expected);

    // The updated database writes the credit row, first inserting, then changing it.
    old.db().executeImmediate(QStringLiteral("EXECUTE PROCEDURE CHANGE_SETTING (1, 'SMS', '500')"));
    old.db().executeImmediate(QStringLiteral("EXECUTE PROCEDURE CHANGE_SETTING (1, 'SMS', '480')"));
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT NAME || ':' || WERT FROM SETTINGS")),
              QVariantList{QStringLiteral("SMS:480")});
}
