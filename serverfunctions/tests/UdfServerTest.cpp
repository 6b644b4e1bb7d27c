#include "serverfunctions/tests/UdfSqlChecks.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include "platform/firebird/Database.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>
#include <memory>

// The functions through the Firebird server on 127.0.0.1: the server's own process loads the routine
// module from its plugins/udr folder and the legacy library from its UDF folder. Skipped when no server
// is configured.
class UdfServer : public ::testing::TestWithParam<udftest::Declarations>
{
protected:
    static void TearDownTestSuite()
    {
        for (auto& [which, db] : s_dbs)
            if (db) db->drop();
        s_dbs.clear();
    }
    void SetUp() override
    {
        if (qEnvironmentVariable("RUVEXA_TEST_SERVER").isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    }
    static fb::Database& db()
    {
        std::unique_ptr<fb::Database>& db = s_dbs[GetParam()];
        if (!db) db = create(GetParam());
        return *db;
    }
    static std::unique_ptr<fb::Database> create(udftest::Declarations which)
    {
        const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
        fb::ConnectionParams params;
        params.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
        params.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
        // the server runs as its own user: the file lies where that user may write
        params.database = host + QStringLiteral(":/tmp/ruvexa_udf_test_%1_%2.fdb")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QString::fromStdString(udftest::declarationsName(which)));
        auto db = std::make_unique<fb::Database>(params);
        db->create();
        udftest::declareFunctions(*db, which);
        return db;
    }

    static std::map<udftest::Declarations, std::unique_ptr<fb::Database>> s_dbs;
};

std::map<udftest::Declarations, std::unique_ptr<fb::Database>> UdfServer::s_dbs;

TEST_P(UdfServer, SchedulesInTheServerProcess)
{
    EXPECT_TRUE(db().isRemote());
    udftest::checkSchedules(db());
}

TEST_P(UdfServer, DateListsInTheServerProcess)
{
    udftest::checkDateLists(db());
}

TEST_P(UdfServer, DueDatesInTheServerProcess)
{
    udftest::checkDueDates(db());
}

TEST_P(UdfServer, VersionInTheServerProcess)
{
    // the server runs as another user, whose registry may hold another federal state
    udftest::checkVersion(db(), false);
}

TEST_P(UdfServer, PricesInTheServerProcess)
{
    udftest::checkPrices(db());
}

TEST_P(UdfServer, RoundingFormulasAndTextsInTheServerProcess)
{
    udftest::checkSmallFunctions(db());
}

INSTANTIATE_TEST_SUITE_P(Declarations, UdfServer,
                         ::testing::Values(udftest::Declarations::Routines, udftest::Declarations::Legacy),
                         [](const auto& info) { return udftest::declarationsName(info.param); });
