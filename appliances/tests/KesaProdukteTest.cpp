// The catalogue rules of the product pickers: the maker and type filters and the values a product
// gives a flue or appliance record.
#include "appliances/kesa/KesaProdukte.h"

#include <gtest/gtest.h>

// Checks the catalogue rules as plain functions, without a database or a window. The filter
// functions decide whether a maker or type name fits a search text. The others translate catalogue
// codes into record values and return an empty optional where a code has no counterpart, so that
// the caller can leave the record's value alone. The tables pair mapped codes with neighbours that
// must stay unmapped.
TEST(KesaProdukteTest, MakerFilterIsAnUpperCaseSubstring)
{
    EXPECT_TRUE(KesaHerstellerPasst(QString(), s("Schiedel")));
    EXPECT_TRUE(KesaHerstellerPasst(s("IED"), s("Schiedel")));
    EXPECT_FALSE(KesaHerstellerPasst(s("ied"), s("Schiedel"))); // the module keeps the filter upper case
    EXPECT_FALSE(KesaHerstellerPasst(s("XY"), s("Schiedel")));
}

TEST(KesaProdukteTest, TypeFilterComparesWithoutBlanks)
{
    const QString filter = KesaTypFilter(s("ab 12"));
    EXPECT_EQ(filter, s("AB12"));
    EXPECT_TRUE(KesaTypPasst(filter, s("Ab12 X")));
    // The blanks are taken out of the name as well: "Typ A b 1 2" is compared as TYPAB12, which
    // contains AB12.
    EXPECT_TRUE(KesaTypPasst(filter, s("Typ A b 1 2")));
    EXPECT_FALSE(KesaTypPasst(filter, s("AB-12X")));
    // A search of blanks shrinks to an empty filter, which lets any name through.
    EXPECT_TRUE(KesaTypPasst(KesaTypFilter(s("  ")), s("AB-12X")));
}

TEST(KesaProdukteTest, FuelCodesGiveKindAndType)
{
    struct Case
    {
        int code;
        const char* art;
        const char* typ;
    };
    const Case cases[] = {{0, "?", "SO"},  {10, "Ö", "OH"}, {11, "Ö", "OH"}, {12, "Ö", "OS"}, {14, "Ö", "OS"},
                          {15, "Ö", "Öl"}, {20, "G", "EG"}, {21, "G", "EG"}, {25, "G", "BG"}, {30, "G", "FL"},
                          {31, "G", "FL"}, {40, "G", "FL"}, {50, "F", "KK"}, {60, "F", "KK"}, {70, "F", "KK"},
                          {80, "F", "SH"}, {81, "F", "SH"}, {85, "F", "PL"}};
    for (const Case& c : cases) {
        const auto fuel = KesaBrennstoff(c.code);
        // Has to be an assertion that stops the test, since reading an empty optional below would
        // be undefined.
        ASSERT_TRUE(fuel.has_value()) << c.code;
        EXPECT_EQ(fuel->Art, QString::fromUtf8(c.art)) << c.code;
        EXPECT_EQ(fuel->Typ, QString::fromUtf8(c.typ)) << c.code;
    }
    // The mapping goes by single codes, not by ranges: 20, 21 and 25 have a fuel, 22 between them
    // has none.
    for (int unmapped : {-1, 1, 16, 22, 32, 41, 55, 82, 86, 90})
        EXPECT_FALSE(KesaBrennstoff(unmapped).has_value()) << unmapped;
}

TEST(KesaProdukteTest, CategoryCodesGiveTheBurnerType)
{
    struct Case
    {
        int code;
        const char* typ; // nullptr: the record keeps its value
    };
    // The tens digit alone does not decide: 10 gives G but 16 gives A, and 60 and 70 give B while
    // 80 gives A.
    const Case cases[] = {{10, "G"}, {20, "G"}, {60, "B"}, {70, "B"}, {16, "A"}, {26, "A"}, {30, "A"},
                          {34, "A"}, {40, "A"}, {44, "A"}, {50, "A"}, {54, "A"}, {80, "A"}, {0, nullptr},
                          {15, nullptr}, {35, nullptr}, {45, nullptr}, {55, nullptr}, {61, nullptr}, {81, nullptr}};
    for (const Case& c : cases) {
        const auto typ = KesaBrennerTyp(c.code);
        if (c.typ)
            EXPECT_EQ(typ, std::optional<QString>(QString::fromLatin1(c.typ))) << c.code;
        else
            EXPECT_FALSE(typ.has_value()) << c.code;
    }
}

TEST(KesaProdukteTest, PressureCondensateAndSocket)
{
    EXPECT_EQ(KesaDruckklasse(s("H")), std::optional<QString>(s("P1")));
    EXPECT_EQ(KesaDruckklasse(s("L")), std::optional<QString>(s("N1")));
    // No pressure letter gives no class, rather than a default one.
    EXPECT_FALSE(KesaDruckklasse(s("")).has_value());
    EXPECT_EQ(KesaFangart(s("W")), std::optional<QString>(s("FU")));
    EXPECT_EQ(KesaFangart(s("D")), std::optional<QString>(s("FE")));
    EXPECT_FALSE(KesaFangart(s("X")).has_value());
    EXPECT_EQ(KesaAbgasstutzen(130), 13);
    // The tenth is cut off, not rounded: 139.4 gives 13.94 and so 13.
    EXPECT_EQ(KesaAbgasstutzen(139.4), 13);
    EXPECT_EQ(KesaAbgasstutzen(0), 0);
}
