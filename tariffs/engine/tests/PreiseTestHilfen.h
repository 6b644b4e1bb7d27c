#pragma once

// What the engine's database tests share: a schema database per test suite with the suite's rows, and an
// engine on a connection to it for each test.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/prices/Leistungsfilter.h"
#include "platform/core/Currency.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <span>

// Failed comparisons of amounts print them as amounts.
inline void PrintTo(const Currency& value, std::ostream* os)
{
    *os << value.format(4, Currency::Symbol::None, Currency::Grouping::None).toStdString();
}

// Runs one statement in a transaction of its own.
inline void PreiseSql(fb::Database& db, const QString& sql)
{
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    tr.commit();
}

// Suite is the deriving fixture, so that every suite has a database of its own. Its SetUpTestSuite calls
// ErzeugeDatenbank with its rows; each test gets an engine for 2024 (in Vienna unless the suite sets land)
// with the clock on 17 May 2024 and no selection of items.
template <class Suite> class PreiseDatenbankTest : public ::testing::Test
{
public:
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    static void ErzeugeDatenbank(std::span<const char* const> zeilen)
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        for (const char* sql : zeilen)
            PreiseSql(temp->db(), QString::fromUtf8(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

protected:
    void SetUp() override
    {
        ClearOptions();
        SetConfiguredLand(land);
        Leistungsfilter() = {};
        SetPreiseUhr([] { return QDate(2024, 5, 17); });
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        engine.reset(CreateDataModule<TDMPreise>());
        engine->SetJahr(2024);
        engine->SetTransaction(&connection->Transaction());
        engine->SetReadTransaction(&connection->Transaction());
        if (!connection->Transaction().Active()) connection->Transaction().StartTransaction();
    }
    void TearDown() override
    {
        engine.reset();
        connection.reset();
        SetPreiseUhr(nullptr);
        Leistungsfilter() = {};
        ClearApplicationPaths();
        ClearOptions();
    }

    // The federal state the engine is made in.
    int land = 0;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMPreise> engine;
};
