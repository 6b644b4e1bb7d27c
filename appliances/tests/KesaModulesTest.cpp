// The product modules against a real catalogue: maker and type search, type designation and detail
// text, and a product copied into a flue and an appliance record.
#include "appliances/kesa/DatenKesaFang.h"
#include "appliances/kesa/DatenKesaFeuer.h"
#include "appliances/tests/ApplianceTestSupport.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the flue and appliance product modules against the catalogue the base fixture provides. The
// tests narrow the maker and type data sets by search text, then look up a type by its maker and
// type keys. That lookup also positions the module, and ApplyProduct relies on this, because it is
// given the target record but no product keys. A second product copied over the same record shows
// which columns change and which keep their value.
class KesaModulesTest : public KesaCatalogueTest
{
protected:
    // Walks the module's own data set rather than a copy, so the list reflects the current maker
    // and filter, and the cursor is left past the last row.
    static QStringList types(TDMBasisKesa& dm)
    {
        QStringList out;
        for (dm.TAType->First(); !dm.TAType->Eof(); dm.TAType->Next())
            out << dm.TAType->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString();
        return out;
    }
};

TEST_F(KesaModulesTest, TypeSearchIgnoresBlanksAndCase)
{
    std::unique_ptr<TDMKesaFang> dm(CreateDataModule<TDMKesaFang>());
    dm->SetHerstellerFilter(s("chorn"));
    // The filter is stored in upper case, whatever case was typed; "CHORN" then matches inside
    // "Schornag".
    EXPECT_EQ(dm->HerstellerFilter(), s("CHORN"));
    EXPECT_EQ(dm->TAMaster->RecordCount(), 1);
    EXPECT_EQ(dm->TAMaster->FieldByName(s("ID"))->AsInteger(), 1);
    dm->TAType->Open(); // the picker opens the types with its grid
    // The types follow the current maker, so type "Ab12 Z" of maker 2 is absent.
    EXPECT_EQ(types(*dm), (QStringList{s("Ab12 X"), s("AB-12X")}));
    // Blanks are dropped on both sides: "ab 12" becomes AB12, which is found in AB12X. The hyphen
    // in "AB-12X" is kept, so that type drops out.
    dm->SetTypFilter(s("ab 12"));
    EXPECT_EQ(types(*dm), QStringList{s("Ab12 X")});
    dm->ResetFilters();
    EXPECT_EQ(dm->TAMaster->RecordCount(), 2);
    // Both makers are back, but the types are still those of the current maker, hence two and not
    // three.
    EXPECT_EQ(types(*dm).size(), 2);
}

TEST_F(KesaModulesTest, TypeDesignationAndDetailText)
{
    std::unique_ptr<TDMKesaFeuer> feuer(CreateDataModule<TDMKesaFeuer>());
    // A search that fits no maker is set first, because the lookup has to find its product in
    // spite of it and does so by dropping the filter.
    feuer->SetHerstellerFilter(s("xyz"));
    EXPECT_EQ(feuer->GetTypBezeichnung(5, 51), s("Therm 24"));
    EXPECT_TRUE(feuer->HerstellerFilter().isEmpty());
    EXPECT_EQ(feuer->GetTypData(5, 51), s("Daten des Kessels"));
    // Type 51 exists but belongs to maker 5. Both keys have to fit, otherwise the result is empty,
    // as it is for an unknown type.
    EXPECT_EQ(feuer->GetTypBezeichnung(6, 51), QString());
    EXPECT_EQ(feuer->GetTypBezeichnung(5, 99), QString());
    std::unique_ptr<TDMKesaFang> fang(CreateDataModule<TDMKesaFang>());
    EXPECT_EQ(fang->GetTypBezeichnung(2, 21), s("Ab12 Z"));
    EXPECT_EQ(fang->GetTypData(2, 21), QString()); // flue types carry no detail text
}

TEST_F(KesaModulesTest, FlueProductIsCopiedIntoTheRecord)
{
    std::unique_ptr<TDMKesaFang> dm(CreateDataModule<TDMKesaFang>());
    TZPTransaction trans(connection->DB());
    auto fang = cachedTable(s("RVT_FANG"), trans);
    // Called for its side effect: it positions the module on type 11 of maker 1, the product the
    // next call copies. The assertion stops the test if there is no such type.
    ASSERT_FALSE(dm->GetTypBezeichnung(1, 11).isEmpty());
    dm->ApplyProduct(fang.get());
    const struct
    {
        const char* column;
        // A QVariant lets text and integer columns share one table; both sides are compared as
        // text, so 11 matches "11".
        QVariant value;
    } cases[] = {{"FABRIKAT", s("Schornag")},   {"FANGTYPE", s("Ab12 X")},      {"BEZ1", s("Zweite")},
                 {"BEZ2", s("Dritte")},         {"TEMPERATURKLASSE", s("T400")}, {"FANGART_DRUCK", s("N1")},
                 {"RUSSBRANDKLASSE", s("G50")}, {"KONDENSATKLASSE", s("W")},    {"Z07", s("V2")},
                 {"CEZEICHEN", s("CE 0036")},   {"CEZEICHENVORH", s("J")},      {"KESAHERSTELLERID", 1},
                 {"KESATYPID", 11},             {"FANGART", s("FU")}};
    for (const auto& c : cases)
        EXPECT_EQ(fang->FieldByName(QString::fromLatin1(c.column))->AsString(), c.value.toString()) << c.column;

    // The same record is overwritten by another type, so W, FU and J from the first copy have to
    // give way to D, FE and N.
    ASSERT_FALSE(dm->GetTypBezeichnung(1, 12).isEmpty());
    dm->ApplyProduct(fang.get());
    EXPECT_EQ(fang->FieldByName(s("KONDENSATKLASSE"))->AsString(), s("D"));
    EXPECT_EQ(fang->FieldByName(s("FANGART"))->AsString(), s("FE"));
    EXPECT_EQ(fang->FieldByName(s("CEZEICHENVORH"))->AsString(), s("N"));
}

TEST_F(KesaModulesTest, ApplianceProductIsCopiedIntoTheRecord)
{
    std::unique_ptr<TDMKesaFeuer> dm(CreateDataModule<TDMKesaFeuer>());
    TZPTransaction trans(connection->DB());
    auto feuer = cachedTable(s("RVT_FEUER"), trans);
    ASSERT_FALSE(dm->GetTypBezeichnung(5, 51).isEmpty());
    dm->ApplyProduct(feuer.get());
    const struct
    {
        const char* column;
        const char* value;
    } cases[] = {{"KESSELHERSTELLER", "Heizwerk"}, {"W_TYPE", "Therm 24"},     {"VB_ABGASSTUTZEN", "13"},
                 {"W_BAUJAHR", "2015"},            {"VBDRUCKKLASSE", "N1"},     {"KESAHERSTELLERID", "5"},
                 {"KESATYPID", "51"},              {"BRENNSTOFFART", "G"},      {"BRENNSTOFFTYP", "EG"},
                 {"BEZ1", "Pelletkessel"},         {"BRENNERTYP", "B"}};
    for (const auto& c : cases)
        EXPECT_EQ(feuer->FieldByName(QString::fromLatin1(c.column))->AsString(), QString::fromUtf8(c.value))
            << c.column;
    // Compared as a number, so the decimal separator of the text form plays no part.
    EXPECT_DOUBLE_EQ(feuer->FieldByName(s("NENNLEISTUNG_MAX"))->Value().toDouble(), 24.5);

    // Fuel 86 and an unknown category leave kind, type and burner as they were.
    ASSERT_FALSE(dm->GetTypBezeichnung(5, 52).isEmpty());
    // The record still holds G, EG and B from type 51; those are the values that must survive this
    // copy.
    dm->ApplyProduct(feuer.get());
    EXPECT_EQ(feuer->FieldByName(s("BRENNSTOFFART"))->AsString(), s("G"));
    EXPECT_EQ(feuer->FieldByName(s("BRENNSTOFFTYP"))->AsString(), s("EG"));
    EXPECT_EQ(feuer->FieldByName(s("BRENNERTYP"))->AsString(), s("B"));
    EXPECT_EQ(feuer->FieldByName(s("VBDRUCKKLASSE"))->AsString(), s("N1"));
    // The designation does change, which proves that the second copy took place and the unchanged
    // columns are not merely the result of nothing happening.
    EXPECT_EQ(feuer->FieldByName(s("W_TYPE"))->AsString(), s("Korn 30"));
}

} // namespace
