// The update script that gives a database made before the invoice print the object-year and done-sweep
// procedures and the detail-text size function, run through the database update window as an
// administrator runs it, followed by the procedure files that give their bodies.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The three routines as a new database has them: sources, parameters and the roles' rights.
const char* const kRoutinen[] = {
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME IN ('VWP_OBJEKT_JAHR', 'GET_DURCHGEFUEHRTEKEHRUNG') ORDER BY 1",
    "SELECT TRIM(RDB$FUNCTION_NAME) || ':' || RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS WHERE "
    "RDB$FUNCTION_NAME = 'U_BLOBSIZE'",
    "SELECT TRIM(P.RDB$PROCEDURE_NAME) || ':' || P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || "
    "':' || "
    "TRIM(P.RDB$PARAMETER_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
    "FROM "
    "RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE "
    "P.RDB$PROCEDURE_NAME IN ('VWP_OBJEKT_JAHR', 'GET_DURCHGEFUEHRTEKEHRUNG') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('VWP_OBJEKT_JAHR', 'GET_DURCHGEFUEHRTEKEHRUNG', "
    "'U_BLOBSIZE') AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

class RechnungsdruckUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOld({"DROP PROCEDURE VWP_OBJEKT_JAHR", "DROP PROCEDURE GET_DURCHGEFUEHRTEKEHRUNG",
                 "DROP FUNCTION U_BLOBSIZE"});
    }
    static QVariantList routinen(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kRoutinen)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
    void update()
    {
        ASSERT_TRUE(runScript("updates/rechnungsdruck.sql")) << shown.join(u'|').toStdString();
        ASSERT_TRUE(runScript("30-procedures/01-foundation.sql")) << shown.join(u'|').toStdString();
        ASSERT_TRUE(runScript("30-procedures/05-customers.sql")) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    }
};

} // namespace

TEST_F(RechnungsdruckUpdate, MakesTheRoutinesOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = routinen(fresh.db());
    ASSERT_EQ(expected.size(), 2 + 1 + (2 + 23 + 4 + 3) + 3 * 4);
    ASSERT_TRUE(routinen(old.db()).size() < expected.size());

    update();
    EXPECT_EQ(routinen(old.db()), expected);
    update();
    EXPECT_EQ(routinen(old.db()), expected);

    // The updated database lists the done sweeps of an object up to a month.
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (77, 'U77', 'J')"));
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, LFDNR) VALUES (77, 'U77', 1)"));
    old.db().executeImmediate(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, "
                                             "KEHRTAG) VALUES (77, 77, 2026, 'T1', '0201+++0404')"));
    EXPECT_EQ(fb::testing::firstColumn(
                  old.db(),
                  QStringLiteral("SELECT MONAT || ':' || TARIF FROM GET_DURCHGEFUEHRTEKEHRUNG('U77', 2026, "
                                 "4, 0)")),
              (QVariantList{QStringLiteral("1:T1"), QStringLiteral("4:T1")}));
}
