// The update script that gives a database made before the calendar synchronisation its three calendar
// tables, as a new database has them.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// Columns, keys, indexes and the roles' rights of the three tables.
const char* const kKalenderObjekte[] = {
    "SELECT TRIM(R.RDB$RELATION_NAME) || '.' || TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
    "COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || "
    "COALESCE(R.RDB$NULL_FLAG, 0) || ':' || COALESCE(R.RDB$FIELD_POSITION, -1) FROM RDB$RELATION_FIELDS R "
    "JOIN "
    "RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME STARTING WITH 'OUTLOOK' "
    "ORDER BY 1",
    "SELECT TRIM(I.RDB$INDEX_NAME) || ':' || TRIM(I.RDB$RELATION_NAME) || ':' || COALESCE(I.RDB$UNIQUE_FLAG, "
    "0) "
    "|| ':' || TRIM(S.RDB$FIELD_NAME) || ':' || S.RDB$FIELD_POSITION FROM RDB$INDICES I JOIN "
    "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME STARTING WITH "
    "'OUTLOOK' ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME STARTING WITH 'OUTLOOK' AND RDB$USER STARTING WITH 'ROLLE_' "
    "ORDER BY 1",
};

// Makes an old database out of a new one: the full schema is built and the calendar objects are
// dropped from it. The tests then run the update script on old and compare it with an untouched
// database.
class KalenderUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because it provides the database that makeOld changes.
        UpdateScriptTest::SetUp();
        // What reads the tables goes first.
        makeOld({"DROP TRIGGER TERMIN_OUTLOOK_AU", "DROP TRIGGER TERMIN_OUTLOOK_AD",
                 "DROP PROCEDURE VWP_OUTLOOKTERMINE"});
        // Firebird refuses to drop a table that a procedure or trigger still uses, so this call
        // works only after the one above.
        makeOld(
            {"DROP TABLE OUTLOOKAPPTERMIN", "DROP TABLE OUTLOOKAPPOINTMENT", "DROP TABLE OUTLOOKKALENDER"});
    }
    // Describes the objects as one flat list of strings, query after query. Each query sorts its
    // rows, so two databases with the same objects give equal lists, whatever the order they were
    // created in.
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kKalenderObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(KalenderUpdate, MakesTheTablesOfANewDatabaseAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    // A lower bound of 27 entries. Without it, queries that find nothing would make two empty
    // lists equal and the comparison below would pass.
    ASSERT_GE(expected.size(), 6 + 11 + 2 + 2 * 4);
    // Proves that the drops in SetUp left no column, index or right behind, so whatever is found
    // later comes from the script.
    ASSERT_TRUE(objekte(old.db()).isEmpty());

    // The second pass meets tables that already exist. The script has to run through without a
    // message and leave them as they are.
    for (int lauf = 0; lauf < 2; ++lauf) {
        ASSERT_TRUE(runScript("updates/kalender.sql")) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(objekte(old.db()), expected) << lauf;
    }
    // The procedure file then gives the procedure's body and the triggers: the update is whole.
    ASSERT_TRUE(runScript("30-procedures/15-interfaces.sql")) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    // The two system tables are joined without a condition, so the count is procedures times
    // triggers: 1 x 2 = 2. If the procedure is missing or its source does not name the table, the
    // product is 0.
    const QString quellen = QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES P, RDB$TRIGGERS T WHERE "
                                           "P.RDB$PROCEDURE_NAME = 'VWP_OUTLOOKTERMINE' "
                                           "AND P.RDB$PROCEDURE_SOURCE LIKE '%OUTLOOKAPPTERMIN%' AND "
                                           "T.RDB$TRIGGER_NAME STARTING WITH 'TERMIN_OUTLOOK_'");
    EXPECT_EQ(fb::testing::firstColumn(old.db(), quellen), QVariantList{2});
    // Firebird keeps rights on procedures in the same system table, with the procedure's name in
    // RDB$RELATION_NAME.
    EXPECT_EQ(
        fb::testing::firstColumn(old.db(), QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE "
                                                          "RDB$RELATION_NAME = 'VWP_OUTLOOKTERMINE' AND "
                                                          "RDB$USER STARTING WITH 'ROLLE_'")),
        QVariantList{4});
}
