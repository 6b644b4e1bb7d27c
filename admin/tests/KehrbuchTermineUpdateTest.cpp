// The update script that gives a database made before the sweep-book appointment procedures their table,
// procedures and field functions, run through the database update window as an administrator runs it,
// followed by the procedure file that gives the bodies.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The objects as a new database has them: sources, the table's columns and keys, and the roles' rights.
const char* const kKehrbuchTermine[] = {
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('KB_TERMINEANLEGEN', 'KB_ERLEDIGUNGANLEGEN') ORDER BY 1",
    "SELECT TRIM(RDB$FUNCTION_NAME) || ':' || RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS WHERE "
    "RDB$FUNCTION_NAME IN ('U_FELD', 'U_TAGMONATDATUM') ORDER BY 1",
    "SELECT TRIM(RDB$FIELD_NAME) || ':' || RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS WHERE "
    "RDB$RELATION_NAME = 'KEHRBUCH_TERMIN' ORDER BY 1",
    "SELECT TRIM(RDB$CONSTRAINT_NAME) || ':' || TRIM(RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS WHERE "
    "RDB$RELATION_NAME = 'KEHRBUCH_TERMIN' AND RDB$CONSTRAINT_TYPE <> 'NOT NULL' ORDER BY 1",
    "SELECT TRIM(RDB$USER) || ':' || TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('KEHRBUCH_TERMIN', 'KB_TERMINEANLEGEN', "
    "'KB_ERLEDIGUNGANLEGEN', 'U_FELD', 'U_TAGMONATDATUM') AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

class KehrbuchTermineUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP PROCEDURE KB_TERMINEANLEGEN", "DROP PROCEDURE KB_ERLEDIGUNGANLEGEN", "DROP TABLE KEHRBUCH_TERMIN",
                 "DROP FUNCTION U_TAGMONATDATUM", "DROP FUNCTION U_FELD"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kKehrbuchTermine)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(KehrbuchTermineUpdate, MakesTheObjectsOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_GE(expected.size(), 2 + 2 + 2 + 3);
    ASSERT_TRUE(objekte(old.db()).isEmpty());

    update("updates/kehrbuchtermine.sql", "30-procedures/08-planning.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    update("updates/kehrbuchtermine.sql", "30-procedures/08-planning.sql");
    EXPECT_EQ(objekte(old.db()), expected);
}
