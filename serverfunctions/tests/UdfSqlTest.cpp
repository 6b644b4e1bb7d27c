#include "serverfunctions/tests/UdfSqlChecks.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// The external functions through the embedded engine, which loads the library from Firebird's UDF
// folder (scripts/install-udf puts the built one there).
class UdfSql : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<fb::testing::TempDatabase>();
        udftest::declareFunctions(s_db->db());
    }
    static void TearDownTestSuite() { s_db.reset(); }
    static fb::Database& db() { return s_db->db(); }

    static std::unique_ptr<fb::testing::TempDatabase> s_db;
};

std::unique_ptr<fb::testing::TempDatabase> UdfSql::s_db;

TEST_F(UdfSql, SchedulesGiveTheSameResultsAsDirectCalls)
{
    udftest::checkSchedules(db());
}

TEST_F(UdfSql, DateListsGiveTheSameResultsAsDirectCalls)
{
    udftest::checkDateLists(db());
}

TEST_F(UdfSql, DueDatesGiveTheSameResultsAsDirectCalls)
{
    udftest::checkDueDates(db());
}

TEST_F(UdfSql, VersionAndFederalState)
{
    udftest::checkVersion(db(), true);
}

TEST_F(UdfSql, PricesGiveTheSameResultsAsDirectCalls)
{
    udftest::checkPrices(db());
}

TEST_F(UdfSql, RoundingFormulasAndTextsGiveTheSameResultsAsDirectCalls)
{
    udftest::checkSmallFunctions(db());
}
