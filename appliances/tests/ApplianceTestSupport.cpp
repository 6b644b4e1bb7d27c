/*
 * Provides the catalogue data, the database connection and the dialog pictures that the appliance
 * tests share. The suite set-up creates one database and runs the fixture statements on it, and
 * each test then opens its own connection to that database and closes it again. What a test
 * commits therefore stays visible to later tests of the same suite. Data sets from cachedTable
 * work on the test's connection and have to be released before TearDown closes it.
 */
#include "appliances/tests/ApplianceTestSupport.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"

#include <QDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Run from top to bottom, so a table is created before its row is inserted. The types "Ab12 X" and
// "AB-12X" differ only in case, blank and hyphen. Type 52 names category 99, for which no row is
// added here. The RVT rows start with values such as 'XX' and 'P9', so a test can tell a column
// that was overwritten from one left alone.
const char* const kKesaFixture[] = {
    "INSERT INTO KESAFANGHERSTELLER (ID, KURZBEZEICHNUNG, NAME) VALUES (1, 'Schornag', 'Schornag GmbH')",
    "INSERT INTO KESAFANGHERSTELLER (ID, KURZBEZEICHNUNG, NAME) VALUES (2, 'Rohrwerk', 'Rohrwerk AG')",
    "INSERT INTO KESAFANGTYPEN (ID, HERSTELLERID, BEZEICHNUNG, BEZEICHNUNGB, BEZEICHNUNGC, KLASSTEMP, "
    "KLASSDRUCK, KLASSTROCKENFEUCHT, KORROSIONSWID, RUSSBRANDBEST, KONFORMITAET) VALUES "
    "(11, 1, 'Ab12 X', 'Zweite', 'Dritte', 'T400', 'N1', 'W1', 'V2', 'G50', 'CE 0036')",
    "INSERT INTO KESAFANGTYPEN (ID, HERSTELLERID, BEZEICHNUNG, KLASSTROCKENFEUCHT) VALUES "
    "(12, 1, 'AB-12X', 'D')",
    "INSERT INTO KESAFANGTYPEN (ID, HERSTELLERID, BEZEICHNUNG) VALUES (21, 2, 'Ab12 Z')",
    "INSERT INTO KESAKESSELHERSTELLER (ID, KURZBEZEICHNUNG) VALUES (5, 'Heizwerk')",
    "INSERT INTO KESABRENNSTOFF (ID, BEZEICHNUNG) VALUES (20, 'Erdgas')",
    "INSERT INTO KESABRENNSTOFF (ID, BEZEICHNUNG) VALUES (86, 'Getreide')",
    "INSERT INTO KESAKATEGORIE (ID, BEZEICHNUNG) VALUES (70, 'Pelletkessel')",
    "INSERT INTO KESAKESSELTYPEN (ID, HERSTELLERID, BEZEICHNUNG, KATEGORIEID, BRENNSTOFFID, "
    "NENNWAERMELEISTUNG, UEBERUNTERDRUCK, ABGASSTUTZEN, ERSTAUFNAHME, DATA) VALUES "
    "(51, 5, 'Therm 24', 70, 20, 24.5, 'L', 130, 2015, 'Daten des Kessels')",
    "INSERT INTO KESAKESSELTYPEN (ID, HERSTELLERID, BEZEICHNUNG, KATEGORIEID, BRENNSTOFFID) VALUES "
    "(52, 5, 'Korn 30', 99, 86)",
    // The records the products are copied into.
    "CREATE TABLE RVT_FANG (ID INTEGER NOT NULL PRIMARY KEY, FABRIKAT VARCHAR(255), FANGTYPE VARCHAR(255), "
    "BEZ1 VARCHAR(255), BEZ2 VARCHAR(255), TEMPERATURKLASSE VARCHAR(10), FANGART_DRUCK VARCHAR(10), "
    "RUSSBRANDKLASSE VARCHAR(10), KONDENSATKLASSE VARCHAR(1), Z07 VARCHAR(10), CEZEICHEN VARCHAR(255), "
    "CEZEICHENVORH VARCHAR(1), KESAHERSTELLERID INTEGER, KESATYPID INTEGER, FANGART VARCHAR(2))",
    "INSERT INTO RVT_FANG (ID, FANGART) VALUES (1, 'XX')",
    "CREATE TABLE RVT_FEUER (ID INTEGER NOT NULL PRIMARY KEY, KESSELHERSTELLER VARCHAR(255), "
    "W_TYPE VARCHAR(255), NENNLEISTUNG_MAX DOUBLE PRECISION, W_BAUJAHR INTEGER, VB_ABGASSTUTZEN INTEGER, "
    "VBDRUCKKLASSE VARCHAR(2), KESAHERSTELLERID INTEGER, KESATYPID INTEGER, BRENNSTOFFART VARCHAR(1), "
    "BRENNSTOFFTYP VARCHAR(2), BEZ1 VARCHAR(255), BRENNERTYP VARCHAR(1))",
    "INSERT INTO RVT_FEUER (ID, BRENNSTOFFART, BRENNSTOFFTYP, BRENNERTYP, VBDRUCKKLASSE) "
    "VALUES (1, 'F', 'KK', 'Z', 'P9')",
};

// Empty except while a suite runs. Suites derived from KesaCatalogueTest can share this one
// pointer because gtest runs them one after another.
std::unique_ptr<schema::testing::SchemaTestDatabase> kesaCatalogueDatabase;

} // namespace

void InsertKesaFixture(fb::Database& db)
{
    // Works once per database: the CREATE TABLE statements and the fixed IDs would collide on a
    // second run.
    for (const char* sql : kKesaFixture)
        db.executeImmediate(QString::fromUtf8(sql));
}

void SaveDialogShot(QWidget& w, const char* name)
{
    w.show();
    // The window must be on screen before it is grabbed. A failed ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(w.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
    w.hide();
}

// Constructor and destructor are defined here because the header only declares TDMDBConnect, and
// the unique_ptr member needs the complete type to delete it.
KesaCatalogueTest::KesaCatalogueTest() = default;
KesaCatalogueTest::~KesaCatalogueTest() = default;

void KesaCatalogueTest::SetUpTestSuite()
{
    kesaCatalogueDatabase = std::make_unique<schema::testing::SchemaTestDatabase>();
    InsertKesaFixture(kesaCatalogueDatabase->db());
}

void KesaCatalogueTest::TearDownTestSuite()
{
    kesaCatalogueDatabase.reset();
}

void KesaCatalogueTest::SetUp()
{
    connection = std::make_unique<TDMDBConnect>();
    // The parameters of the suite's database must be set before attach(), which uses them.
    connection->DB().setParams(kesaCatalogueDatabase->params());
    connection->DB().attach();
}

void KesaCatalogueTest::TearDown()
{
    // Drops the connection after each test and thus before TearDownTestSuite destroys the database
    // it is attached to.
    connection.reset();
}

// The data set keeps pointers to the connection and to trans, so both must outlive it. The table
// name is put into the SQL text, since an identifier cannot be a parameter.
std::unique_ptr<TZPDataSet> KesaCatalogueTest::cachedTable(const QString& table, TZPTransaction& trans)
{
    auto ds = std::make_unique<TZPDataSet>();
    ds->SetDatabase(&connection->DB());
    ds->SetTransaction(&trans);
    ds->SetCachedUpdates(true);
    ds->SetSelectSQL(QStringLiteral("SELECT * FROM %1").arg(table));
    ds->Open();
    return ds;
}
