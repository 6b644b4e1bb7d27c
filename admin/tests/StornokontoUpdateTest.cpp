// The update script that gives an older database the cancellation account a new one has, run as an
// administrator runs it through the database update window.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The active accounts of the kind "Storno, Uneinbringlich" with their number, name, VAT and VAT account.
QVariantList stornokonten(fb::Database& db)
{
    return fb::testing::firstColumn(
        db, QStringLiteral("SELECT ID || ':' || NUMMER || ':' || BEZEICHNUNG || ':' || CAST(UST_PROZ AS INTEGER) "
                           "|| ':' || COALESCE(USTKONTO, 0) || ':' || AKTIV || SICHTBAR FROM KONTONAME WHERE "
                           "KONTOART = 3 AND AKTIV = 'J' ORDER BY ID"));
}

class StornokontoUpdate : public UpdateScriptTest
{
};

} // namespace

TEST_F(StornokontoUpdate, AnOlderDatabaseGetsTheAccountANewOneHasOnceOnly)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList neu = stornokonten(fresh.db());
    ASSERT_EQ(neu, QVariantList{QStringLiteral("178:4450:Storno, Uneinbringlich:20:156:JJ")});

    makeOld({"DELETE FROM KONTONAME WHERE KONTOART = 3"});
    ASSERT_TRUE(stornokonten(old.db()).isEmpty());
    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        ASSERT_TRUE(runScript("updates/stornokonto.sql")) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(stornokonten(old.db()), neu);
    }
}

TEST_F(StornokontoUpdate, AnAccountOfTheKindThereOrAKeyTakenAreKept)
{
    // the firm's own active cancellation account: nothing is added
    makeOld({"DELETE FROM KONTONAME WHERE KONTOART = 3",
             "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (5001, '4600', "
             "'Forderungsausfall', 3, 0)"});
    const QVariantList eigenes = stornokonten(old.db());
    ASSERT_TRUE(runScript("updates/stornokonto.sql")) << shown.join(u'|').toStdString();
    EXPECT_EQ(stornokonten(old.db()), eigenes);

    // one that is switched off does not count; the key 178 of another account stays with it
    makeOld({"UPDATE KONTONAME SET AKTIV = 'N' WHERE ID = 5001",
             "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (178, '7000', "
             "'Eigenes Konto', 10, 0)"});
    ASSERT_TRUE(runScript("updates/stornokonto.sql")) << shown.join(u'|').toStdString();
    const QVariantList neu = stornokonten(old.db());
    ASSERT_EQ(neu.size(), 1);
    EXPECT_TRUE(neu.first().toString().endsWith(QStringLiteral(":4450:Storno, Uneinbringlich:20:156:JJ")))
        << neu.first().toString().toStdString();
    EXPECT_NE(neu.first().toString().section(u':', 0, 0), QStringLiteral("178"));
    EXPECT_EQ(fb::testing::firstColumn(old.db(), QStringLiteral("SELECT NUMMER FROM KONTONAME WHERE ID = 178")),
              QVariantList{QStringLiteral("7000")});
}
