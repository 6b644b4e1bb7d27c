// The update script that brings the fuels of a new database into an older one, run through the
// database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString brennstoffe(fb::Database& db)
{
    return fb::testing::firstColumn(
               db, QStringLiteral("SELECT LIST(X, ' ') FROM (SELECT KENNUNG || ':' || TEXT || ':' || "
                                  "COALESCE(BRENNSTOFFART, '-') AS X FROM BRENNSTOFF ORDER BY KENNUNG)"))
        .value(0)
        .toString();
}

class BrennstoffeUpdate : public UpdateScriptTest
{
};

} // namespace

// A database made without fuels gets those of a new one; a second run adds nothing. A fuel the office
// made itself under one of the keys or texts stays as it was, and its twin is not added.
TEST_F(BrennstoffeUpdate, AnOlderDatabaseGetsTheFuelsOfANewOneAndKeepsItsOwn)
{
    schema::testing::SchemaTestDatabase fresh;
    const QString neu = brennstoffe(fresh.db());
    EXPECT_EQ(neu, QStringLiteral("ER:Erdgas:G FL:Flüssiggas:G HE:HEL:Ö HG:Hackgut:F KO:Kohle:F "
                                  "PE:Pellets:F SH:Scheitholz:F"));
    makeOld({"DELETE FROM BRENNSTOFF"});
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        ASSERT_TRUE(runScript(QStringLiteral("updates/brennstoffe.sql"))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(brennstoffe(old.db()), neu);
    }

    makeOld({"DELETE FROM BRENNSTOFF", "INSERT INTO BRENNSTOFF (KENNUNG, TEXT) VALUES ('HE', 'Heizöl')",
             "INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART) VALUES ('G1', 'Erdgas', 'G')"});
    ASSERT_TRUE(runScript(QStringLiteral("updates/brennstoffe.sql"))) << shown.join(u'|').toStdString();
    EXPECT_EQ(brennstoffe(old.db()), QStringLiteral("FL:Flüssiggas:G G1:Erdgas:G HE:Heizöl:- HG:Hackgut:F "
                                                    "KO:Kohle:F PE:Pellets:F SH:Scheitholz:F"));
}
