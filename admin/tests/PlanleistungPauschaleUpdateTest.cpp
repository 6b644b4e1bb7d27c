// The update script that gives the planned services of an older database their flat amount, run through
// the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every column of the planned services with its position, type and null flag.
const char* const kPlanleistungSpalten =
    "SELECT R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
    "COALESCE(R.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'PLANLEISTUNG' ORDER BY R.RDB$FIELD_POSITION";

class PlanleistungPauschaleUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the planned services had a flat amount.
        makeOld({"ALTER TABLE PLANLEISTUNG DROP PAUSCHALE"});
    }
    bool runScript() { return UpdateScriptTest::runScript("updates/planleistung-pauschale.sql"); }
    static QVariantList spalten(fb::Database& db)
    {
        return fb::testing::firstColumn(db, QString::fromLatin1(kPlanleistungSpalten));
    }
};

} // namespace

TEST_F(PlanleistungPauschaleUpdate, AddsTheFlatAmountKeepsTheRowsAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = spalten(fresh.db());
    ASSERT_NE(spalten(old.db()), expected);
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (9301, 'P1', 'Kehrung')"));

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(spalten(old.db()), expected);
    EXPECT_EQ(fb::testing::firstColumn(
                  old.db(), QStringLiteral("SELECT BEZEICHNUNG || ':' || TRIM(IIF(PAUSCHALE IS NULL, 'leer', "
                                           "'Betrag')) FROM PLANLEISTUNG WHERE ID = 9301")),
              QVariantList{QStringLiteral("Kehrung:leer")});
    old.db().executeImmediate(QStringLiteral("UPDATE PLANLEISTUNG SET PAUSCHALE = 12.5 WHERE ID = 9301"));

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_EQ(spalten(old.db()), expected);
    EXPECT_EQ(fb::testing::firstColumn(old.db(),
                                       QStringLiteral("SELECT PAUSCHALE FROM PLANLEISTUNG WHERE ID = 9301")),
              QVariantList{12.5});
}
