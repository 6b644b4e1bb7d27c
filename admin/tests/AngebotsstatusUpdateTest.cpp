// The update script that lets an offer's status follow its way (ordered, invoiced) in a database made
// before, run through the database update window as an administrator runs it; then the rule it brings.
#include "admin/tests/UpdateScriptRun.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class AngebotsstatusUpdate : public UpdateScriptTest
{
protected:
    QString angebote()
    {
        return fb::testing::firstColumn(old.db(), QStringLiteral("SELECT LIST(X, ' ') FROM (SELECT ID || ':' || "
                                                                 "STATUS || ':' || COALESCE(RECHID, 0) AS X FROM "
                                                                 "ANGEBOT WHERE ID > 93000 ORDER BY ID)"))
            .value(0)
            .toString();
    }
};

} // namespace

// Offer 93001 was ordered and its order invoiced: it gets the order's invoice and the status "6"; offer
// 93002, not ordered to an invoice yet, and offer 93003 without an order keep theirs. Afterwards invoicing
// the second order gives offer 93002 its invoice too, and a stale offer stored without its invoice keeps it.
TEST_F(AngebotsstatusUpdate, AnOfferWhoseOrderIsInvoicedNamesTheInvoice)
{
    makeOld({"DROP TRIGGER AUFTRAG_ANGEBOT_RECHNUNG", "DROP TRIGGER ANGEBOT_STATUS",
             "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, DATUM) VALUES (93101, 2026, 1, 1, '2026-03-02')",
             "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, DATUM) VALUES (93102, 2026, 1, 2, '2026-03-03')",
             "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, STATUS, TERMINID) VALUES (93001, 2026, 1, 1, '1', "
             "93201)",
             "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, STATUS, TERMINID) VALUES (93002, 2026, 1, 2, '2', "
             "93202)",
             "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, STATUS) VALUES (93003, 2026, 1, 3, '2')",
             "INSERT INTO AUFTRAG (ID, JAHR, FIRMA, STATUS, TERMINID, RECHNUNGID) VALUES (93301, 2026, 1, 6, "
             "93201, 93101)",
             "INSERT INTO AUFTRAG (ID, JAHR, FIRMA, STATUS, TERMINID) VALUES (93302, 2026, 1, 2, 93202)"});
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        ASSERT_TRUE(runScript("updates/angebotsstatus.sql")) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(angebote(), QStringLiteral("93001:6:93101 93002:2:0 93003:2:0"));
    }
    fb::testing::execute(old.db(), QStringLiteral("UPDATE AUFTRAG SET RECHNUNGID = 93102 WHERE ID = 93302"));
    fb::testing::execute(old.db(),
                         QStringLiteral("UPDATE ANGEBOT SET STATUS = '1', RECHID = NULL WHERE ID = 93001"));
    fb::testing::execute(old.db(), QStringLiteral("UPDATE ANGEBOT SET TERMINID = 93203 WHERE ID = 93003"));
    EXPECT_EQ(angebote(), QStringLiteral("93001:6:93101 93002:6:93102 93003:3:0"));
}
