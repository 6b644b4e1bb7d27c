// The update script that turns firms stored by their key into firm numbers, run through the database
// update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class FirmennummernUpdate : public UpdateScriptTest
{
protected:
    QString firmen(const char* table, const char* key)
    {
        return fb::testing::firstColumn(
                   old.db(), QStringLiteral("SELECT LIST(%2 || ':' || COALESCE(FIRMA, -1), ' ') FROM "
                                            "(SELECT %2, FIRMA FROM %1 ORDER BY %2)")
                                 .arg(QLatin1String(table), QLatin1String(key)))
            .value(0)
            .toString();
    }
};

} // namespace

// Firm 1 has the key 1151, firm 2 the key 2: a property or tariff with 1151 gets 1; one with a firm number
// (2, which is also a key) or no firm, or a value that is no key, keeps it.
TEST_F(FirmennummernUpdate, AFirmsKeyBecomesItsNumberAndFirmNumbersStay)
{
    makeOld({"INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (1151, 1)",
             "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (2, 2)",
             "INSERT INTO OBJEKT (ID, NUMMER, FIRMA) VALUES (91001, 'F1', 1151)",
             "INSERT INTO OBJEKT (ID, NUMMER, FIRMA) VALUES (91002, 'F2', 2)",
             "INSERT INTO OBJEKT (ID, NUMMER, FIRMA) VALUES (91003, 'F3', NULL)",
             "INSERT INTO OBJEKT (ID, NUMMER, FIRMA) VALUES (91004, 'F4', 7)",
             "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, FIRMA) VALUES (91011, 'F1', 2026, 1151)",
             "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, FIRMA) VALUES (91012, 'F2', 2026, 2)",
             "INSERT INTO OBJEKT_JAHR_ALT (ID, OBJEKT, JAHR, FIRMA) VALUES (91021, 'F1', 2019, 1151)",
             "INSERT INTO TARIF (TARIFNR, NAME, FIRMA) VALUES ('FT1', 'Kehrung', 1151)",
             "INSERT INTO TARIF (TARIFNR, NAME, FIRMA) VALUES ('FT2', 'Kehrung', 2)"});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(runScript("updates/firmennummern.sql")) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(firmen("OBJEKT WHERE NUMMER STARTING WITH 'F'", "NUMMER"),
                  QStringLiteral("F1:1 F2:2 F3:-1 F4:7"));
        EXPECT_EQ(firmen("OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'F'", "OBJEKT"),
                  QStringLiteral("F1:1 F2:2"));
        EXPECT_EQ(firmen("OBJEKT_JAHR_ALT WHERE OBJEKT STARTING WITH 'F'", "OBJEKT"), QStringLiteral("F1:1"));
        EXPECT_EQ(firmen("TARIF WHERE TARIFNR STARTING WITH 'FT'", "TARIFNR"), QStringLiteral("FT1:1 FT2:2"));
    }
}
