#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class QWidget;
class TDMDBConnect;
class TZPDataSet;
class TZPTransaction;
namespace fb {
class Database;
}

// Shows the window, grabs it into build/screenshots/<name> and hides it again.
void SaveDialogShot(QWidget& w, const char* name);

// The product catalogue of the tests: flue makers 1 "Schornag" (types 11 "Ab12 X", 12 "AB-12X") and
// 2 "Rohrwerk" (21 "Ab12 Z"), appliance maker 5 "Heizwerk" (51 "Therm 24", 52 "Korn 30"), their fuel
// and category names, and the tables RVT_FANG and RVT_FEUER (one row with ID 1 each) that products are
// copied into.
void InsertKesaFixture(fb::Database& db);

// Tests on that catalogue: a fresh database with the whole schema and the fixture per suite, attached as
// the program's connection for each test.
class KesaCatalogueTest : public ::testing::Test
{
protected:
    KesaCatalogueTest();
    ~KesaCatalogueTest() override;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The rows of a test table in a data set that keeps its changes in its cache.
    std::unique_ptr<TZPDataSet> cachedTable(const QString& table, TZPTransaction& trans);

    std::unique_ptr<TDMDBConnect> connection;
};
