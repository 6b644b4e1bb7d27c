// The update script that gives a database made before the start-up notices the year and month functions
// their count statements use, run through the database update window as an administrator runs it,
// followed by the procedure file that gives their bodies.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The two functions as a new database has them: sources and the roles' rights.
const char* const kFunktionen[] = {
    "SELECT TRIM(RDB$FUNCTION_NAME) || ':' || RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS WHERE "
    "RDB$FUNCTION_NAME IN ('U_YEAR', 'U_MONTH') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('U_YEAR', 'U_MONTH') AND RDB$USER STARTING WITH "
    "'ROLLE_' ORDER BY 1",
};

QVariantList funktionen(fb::Database& db)
{
    QVariantList all;
    for (const char* sql : kFunktionen)
        all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
    return all;
}

class BenachrichtigungenUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP FUNCTION U_YEAR", "DROP FUNCTION U_MONTH"});
    }
};

} // namespace

TEST_F(BenachrichtigungenUpdate, MakesTheFunctionsOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = funktionen(fresh.db());
    ASSERT_EQ(expected.size(), 2 + 2 * 4);
    ASSERT_TRUE(funktionen(old.db()).isEmpty());

    update("updates/benachrichtigungen.sql", "30-procedures/01-foundation.sql");
    EXPECT_EQ(funktionen(old.db()), expected);
    update("updates/benachrichtigungen.sql", "30-procedures/01-foundation.sql");
    EXPECT_EQ(funktionen(old.db()), expected);

    EXPECT_EQ(fb::testing::firstColumn(
                  old.db(), QStringLiteral("SELECT U_YEAR(CAST('2026-03-15' AS DATE)) || '-' || "
                                           "U_MONTH(CAST('2026-03-15' AS DATE)) FROM RDB$DATABASE")),
              (QVariantList{QStringLiteral("2026-3")}));
}
