// The picker's lookup on a real database: catalogues in use, active entries, the order switch, the kind,
// sort-number and group filters on the server and the search in memory.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "inspections/records/DatenKatalogMangel.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Loads the test rows once for the suite and gives each test a fresh picker module with its data
// sets open. A test calls one of the module's setters and reads the visible entry numbers back in
// list order, so one comparison checks both the filter and the sorting. Nothing here writes after
// the suite's set-up, so the tests can run in any order.
QString kms(const char* text)
{
    return QString::fromUtf8(text);
}

class KatalogMangelTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kMangelTestZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<TDMKatalogMangel> dm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        dm.reset(CreateDataModule<TDMKatalogMangel>());
        dm->OpenDataSets();
    }
    void TearDown() override
    {
        dm.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Walks the data set from first to last and leaves the cursor at the end, so a caller that
    // needs a certain current row must position it again.
    QStringList spalte(data::DataSet* ds, const char* feld)
    {
        QStringList n;
        for (ds->First(); !ds->Eof(); ds->Next())
            n << ds->FieldByName(kms(feld))->AsString();
        return n;
    }
    QStringList nummern() { return spalte(dm->TAInhalt, "NUMMER"); }
};

TEST_F(KatalogMangelTest, OffersCataloguesInUseAndTheirActiveEntriesByNumber)
{
    EXPECT_EQ(spalte(dm->TAKatalog, "ID"), (QStringList{kms("300"), kms("200")}));
    // Reading the IDs moved the cursor off catalogue 300; the numbers expected next are those of
    // 300.
    dm->TAKatalog->First();
    // The numbers sort as text, so 120 comes before 2. Entry 3 is absent because its AKTIV is N.
    EXPECT_EQ(nummern(), (QStringList{kms("12"), kms("120"), kms("2")}));
    EXPECT_FALSE(dm->TAInhalt->FieldByName(kms("INHALT"))->Visible());
}

TEST_F(KatalogMangelTest, OrderSwitchesBetweenNumberAndSortNumber)
{
    dm->SetSortNummer(false);
    // Ordered by SORTNR: A1, B2, O'1.
    EXPECT_EQ(nummern(), (QStringList{kms("12"), kms("2"), kms("120")}));
    dm->SetSortNummer(true);
    EXPECT_EQ(nummern(), (QStringList{kms("12"), kms("120"), kms("2")}));
}

TEST_F(KatalogMangelTest, KindFilters)
{
    // A flag set to false does not filter, and two set flags must both match: only entry 2 has J
    // in both columns.
    struct Fall
    {
        bool feuerbeschau;
        bool befund;
        QStringList erwartet;
    } faelle[] = {{true, false, {kms("12"), kms("2")}},
                  {true, true, {kms("2")}},
                  {false, true, {kms("120"), kms("2")}},
                  {false, false, {kms("12"), kms("120"), kms("2")}}};
    for (const Fall& f : faelle) {
        dm->SetArtFilter(f.feuerbeschau, f.befund);
        EXPECT_EQ(nummern(), f.erwartet) << f.feuerbeschau << f.befund;
    }
}

TEST_F(KatalogMangelTest, SortNumberFilterTakesTypedTextAsALiteral)
{
    struct Fall
    {
        const char* text;
        QStringList erwartet;
    } faelle[] = {{"O'", {kms("120")}},
                  {"A", {kms("12")}},
                  {"x') OR (1=1", {}},
                  {"", {kms("12"), kms("120"), kms("2")}}};
    for (const Fall& f : faelle) {
        dm->SetSortFilter(kms(f.text));
        EXPECT_TRUE(dm->TAInhalt->Active()) << f.text;
        EXPECT_EQ(nummern(), f.erwartet) << f.text;
    }
}

TEST_F(KatalogMangelTest, GroupZeroShowsAllGroupsAndOtherTextIsRefused)
{
    dm->SetGruppe(kms("2"));
    EXPECT_EQ(nummern(), QStringList{kms("120")});
    EXPECT_THROW(dm->SetGruppe(kms("2'")), ERuVexaError);
    // The refused value must leave both the group and the list as they were.
    EXPECT_EQ(dm->Gruppe(), kms("2"));
    EXPECT_EQ(nummern(), QStringList{kms("120")});
    dm->SetGruppe(kms("0"));
    EXPECT_EQ(nummern(), (QStringList{kms("12"), kms("120"), kms("2")}));
}

TEST_F(KatalogMangelTest, SearchFiltersOnTheTitleInAnyCase)
{
    dm->SetSuche(kms("putz"));
    EXPECT_EQ(dm->Suche(), kms("PUTZ"));
    EXPECT_EQ(nummern(), QStringList{kms("120")});
    dm->SetSuche(QString());
    EXPECT_EQ(nummern().size(), 3);
}

} // namespace
