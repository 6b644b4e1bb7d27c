// The update script that gives a database made before the status procedure of printed appointments that
// procedure, run through the database update window as an administrator runs it, followed by the
// procedure file that gives its body.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The procedure as a new database has it: source, parameters and the roles' rights.
const char* const kTerminInfo[] = {
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME = 'SET_TERMININFO'",
    "SELECT P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || ':' || TRIM(P.RDB$PARAMETER_NAME) || "
    "':' || "
    "F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$PROCEDURE_PARAMETERS P JOIN "
    "RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = 'SET_TERMININFO' "
    "ORDER BY 1",
    "SELECT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = "
    "'SET_TERMININFO' AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

class TerminInfoUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP PROCEDURE SET_TERMININFO"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kTerminInfo)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(TerminInfoUpdate, MakesTheProcedureOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_EQ(expected.size(), 1 + 4 + 4);
    ASSERT_TRUE(objekte(old.db()).isEmpty());

    update("updates/termininfo.sql", "30-procedures/08-planning.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    update("updates/termininfo.sql", "30-procedures/08-planning.sql");
    EXPECT_EQ(objekte(old.db()), expected);

    // The updated database sets the status of an appointment not done yet.
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, STATUSID) VALUES (77, 'O1', 100)"));
    old.db().executeImmediate(QStringLiteral("EXECUTE PROCEDURE SET_TERMININFO (77, 104, NULL, NULL)"));
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT STATUSID FROM TERMIN WHERE ID = 77")),
              QVariantList{104});
}
