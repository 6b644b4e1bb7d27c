// The update script that widens the employee codes of the invoice lines of an older database to twelve
// months, run through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every column of the invoice lines with its position, type, length and null flag.
const char* const kZeilenSpalten =
    "SELECT R.RDB$FIELD_POSITION || ':' || TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
    "COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(R.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS R "
    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = "
    "'LEISTUNGSABRECHNUNG' ORDER BY R.RDB$FIELD_POSITION";

class LeistungsabrechnungUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it with ten characters: the column is the table's last.
        dropOrderProcedures();
        makeOld({"ALTER TABLE LEISTUNGSABRECHNUNG DROP MITARBEITER",
                 "ALTER TABLE LEISTUNGSABRECHNUNG ADD MITARBEITER VARCHAR(10)"});
    }
    bool runScript() { return UpdateScriptTest::runScript("updates/leistungsabrechnung-mitarbeiter.sql"); }
    static QVariantList spalten(fb::Database& db)
    {
        return fb::testing::firstColumn(db, QString::fromLatin1(kZeilenSpalten));
    }
};

} // namespace

TEST_F(LeistungsabrechnungUpdate, WidensTheEmployeesToTwelveMonthsKeepsTheLinesAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = spalten(fresh.db());
    ASSERT_NE(spalten(old.db()), expected);
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO LEISTUNGSABRECHNUNG (ID, MITARBEITER) VALUES (9201, 'ABCDEFGHIJ')"));

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(spalten(old.db()), expected);
    EXPECT_EQ(
        fb::testing::firstColumn(old.db(), QStringLiteral("SELECT MITARBEITER FROM LEISTUNGSABRECHNUNG")),
        QVariantList{QStringLiteral("ABCDEFGHIJ")});
    old.db().executeImmediate(
        QStringLiteral("INSERT INTO LEISTUNGSABRECHNUNG (ID, MITARBEITER) VALUES (9202, 'ABCDEFGHIJKL')"));

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_EQ(spalten(old.db()), expected);
    EXPECT_EQ(fb::testing::firstColumn(
                  old.db(), QStringLiteral("SELECT MITARBEITER FROM LEISTUNGSABRECHNUNG ORDER BY ID")),
              (QVariantList{QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJKL")}));
}
