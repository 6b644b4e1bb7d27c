// The update script that gives a database made before the invoice templates their two tables, run
// through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The two tables as the system tables describe them: columns with type, length, null flag and default,
// and the constraints with their columns and rules.
const char* const kMusterObjekte[] = {
    "SELECT TRIM(R.RDB$RELATION_NAME) || ':' || R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' "
    "|| F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, "
    "0) || ':' || COALESCE(R.RDB$DEFAULT_SOURCE, '-') || ':' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) FROM "
    "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE "
    "R.RDB$RELATION_NAME IN ('MUSTERRECHNUNG', 'MUSTER_PREIS') ORDER BY 1",
    "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) || ' ' || TRIM(RC.RDB$CONSTRAINT_TYPE) || ' ' || "
    "TRIM(RC.RDB$RELATION_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) || ' ' || "
    "COALESCE(TRIM(REF.RDB$DELETE_RULE), '-') FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON "
    "S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = "
    "RC.RDB$CONSTRAINT_NAME WHERE RC.RDB$RELATION_NAME IN ('MUSTERRECHNUNG', 'MUSTER_PREIS') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME IN ('MUSTERRECHNUNG', 'MUSTER_PREIS') AND RDB$USER STARTING "
    "WITH 'ROLLE_' ORDER BY 1",
};

class MusterrechnungUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the templates: nor did the orders' link to a
        // template and their refresh from it exist then.
        dropOrderProcedures();
        makeOld({"DROP PROCEDURE REFRESH_AUFTRAEGE", "ALTER TABLE AUFTRAG DROP CONSTRAINT RVCONSTR_711",
                 "DROP TABLE MUSTER_PREIS", "DROP TABLE MUSTERRECHNUNG"});
    }
    bool runScript()
    {
        return UpdateScriptTest::runScript("updates/musterrechnungen.sql") &&
               UpdateScriptTest::runScript("40-grants/00-roles.sql");
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kMusterObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(MusterrechnungUpdate, MakesTheTablesOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_NE(objekte(old.db()), expected);

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);

    old.db().executeImmediate(
        QStringLiteral("INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (9101, 'Kamin')"));
    old.db().executeImmediate(QStringLiteral(
        "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, TARIFBEZ) VALUES (9102, 9101, 'Kehrung')"));
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT TARIFBEZ FROM MUSTER_PREIS")),
              QVariantList{QStringLiteral("Kehrung")});

    // The lines go with their template; a line without one is refused.
    old.db().executeImmediate(QStringLiteral("DELETE FROM MUSTERRECHNUNG WHERE ID = 9101"));
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COUNT(*) FROM MUSTER_PREIS")),
              QVariantList{0});
    EXPECT_THROW(old.db().executeImmediate(
                     QStringLiteral("INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG) VALUES (9103, 9109)")),
                 fb::Error);
}
