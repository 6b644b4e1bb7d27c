// The update script that gives a database made before the fire inspection procedures those procedures,
// run through the database update window as an administrator runs it, followed by the procedure file that
// gives their bodies and the trigger that deletes the defects with their completion.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The procedures and the trigger as a new database has them: sources, parameters and the roles' rights.
const char* const kFeuerbeschau[] = {
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('INSUPD_TERMINERLEDIGT', 'MOVE_UEBERPRUEFUNG') ORDER BY 1",
    "SELECT TRIM(P.RDB$PROCEDURE_NAME) || ':' || P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || "
    "':' "
    "|| TRIM(P.RDB$PARAMETER_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
    "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE "
    "P.RDB$PROCEDURE_NAME IN ('INSUPD_TERMINERLEDIGT', 'MOVE_UEBERPRUEFUNG') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('INSUPD_TERMINERLEDIGT', 'MOVE_UEBERPRUEFUNG') AND "
    "RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
    "SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TERMINERLEDIGT_BD_MANGEL'",
};

class FeuerbeschauUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP TRIGGER TERMINERLEDIGT_BD_MANGEL", "DROP PROCEDURE INSUPD_TERMINERLEDIGT",
                 "DROP PROCEDURE MOVE_UEBERPRUEFUNG"});
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kFeuerbeschau)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(FeuerbeschauUpdate, MakesTheProceduresOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_EQ(expected.size(), 2 + (19 + 3 + 2) + 2 * 4 + 1);
    ASSERT_TRUE(objekte(old.db()).isEmpty());

    for (int lauf = 0; lauf < 2; ++lauf) {
        update("updates/feuerbeschau.sql", "30-procedures/13-inspections.sql");
        EXPECT_EQ(objekte(old.db()), expected) << lauf;
    }

    // The updated database records a completion with its task and appointment.
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (96900, 'FU1', 2024)"));
    old.db().executeImmediate(
        QStringLiteral("EXECUTE PROCEDURE INSUPD_TERMINERLEDIGT(NULL, NULL, NULL, 'FU1', NULL, 0, "
                       "'Feuerbeschau', 4, NULL, NULL, "
                       "NULL, NULL, NULL, NULL, NULL, '2024-06-03 09:30', 'A', 30, 104)"));
    EXPECT_EQ(fb::testing::firstColumn(
                  old.db(),
                  QStringLiteral("SELECT (SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'FU1') || ' ' || "
                                 "(SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'FU1' AND ERLEDIGTID IS NOT "
                                 "NULL) || ' ' || (SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = "
                                 "'FU1') FROM RDB$DATABASE")),
              QVariantList{QStringLiteral("1 1 1")});
}
