// The update script that gives a database made before the text blocks' key procedure that procedure, run
// through the database update window as an administrator runs it, followed by the procedure file that
// gives its body.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The procedure as a new database has it: source, parameter and the roles' rights.
const char* const kGetEid[] = {
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME = 'GET_EID'",
    "SELECT P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || ':' || TRIM(P.RDB$PARAMETER_NAME) || "
    "':' || "
    "F.RDB$FIELD_TYPE FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
    "P.RDB$FIELD_SOURCE "
    "WHERE P.RDB$PROCEDURE_NAME = 'GET_EID' ORDER BY 1",
    "SELECT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = "
    "'GET_EID' AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

class TextbausteinUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // Before, blocks were keyed from G$ID: one such key lies ahead of the list generator.
        makeOld({"DROP PROCEDURE GET_EID",
                 "INSERT INTO TEXTE (ID, KATEGORIE, TITEL) VALUES (65000, 'Befundtext', 'T1')",
                 "INSERT INTO TEXTE (ID, KATEGORIE, TITEL) VALUES (250000000, 'Befundtext', 'Laptop')"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kGetEid)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(TextbausteinUpdate, MakesTheProcedureOfANewDatabaseAndItsKeysFollowTheStoredBlocks)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_EQ(expected.size(), 1 + 1 + 4);
    ASSERT_TRUE(objekte(old.db()).isEmpty());

    update("updates/textbausteine.sql", "30-procedures/01-foundation.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    update("updates/textbausteine.sql", "30-procedures/01-foundation.sql");
    EXPECT_EQ(objekte(old.db()), expected);

    // The next key lies past the block of the old key range, not past the device's key.
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT ID FROM GET_EID")),
              QVariantList{65001});
}
