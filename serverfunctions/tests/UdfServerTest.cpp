#include "serverfunctions/tests/UdfSqlChecks.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include "platform/firebird/Database.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

// The external functions through the Firebird server on 127.0.0.1: the server's own process loads the
// library from its UDF folder. Skipped when no server is configured.
class UdfServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
        if (host.isEmpty()) return;
        fb::ConnectionParams params;
        params.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
        params.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
        // the server runs as its own user: the file lies where that user may write
        params.database =
            host + QStringLiteral(":/tmp/ruvexa_udf_test_%1.fdb").arg(QCoreApplication::applicationPid());
        s_db = std::make_unique<fb::Database>(params);
        s_db->create();
        udftest::declareFunctions(*s_db);
    }
    static void TearDownTestSuite()
    {
        if (s_db) s_db->drop();
        s_db.reset();
    }
    void SetUp() override
    {
        if (!s_db) GTEST_SKIP() << "kein Firebird-Server";
    }
    static fb::Database& db() { return *s_db; }

    static std::unique_ptr<fb::Database> s_db;
};

std::unique_ptr<fb::Database> UdfServer::s_db;

TEST_F(UdfServer, SchedulesInTheServerProcess)
{
    EXPECT_TRUE(db().isRemote());
    udftest::checkSchedules(db());
}

TEST_F(UdfServer, DateListsInTheServerProcess)
{
    udftest::checkDateLists(db());
}

TEST_F(UdfServer, DueDatesInTheServerProcess)
{
    udftest::checkDueDates(db());
}

TEST_F(UdfServer, VersionInTheServerProcess)
{
    // the server runs as another user, whose registry may hold another federal state
    udftest::checkVersion(db(), false);
}

TEST_F(UdfServer, PricesInTheServerProcess)
{
    udftest::checkPrices(db());
}

TEST_F(UdfServer, RoundingFormulasAndTextsInTheServerProcess)
{
    udftest::checkSmallFunctions(db());
}
