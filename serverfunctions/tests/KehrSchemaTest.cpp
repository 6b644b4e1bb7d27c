/*
 * Checks the server functions that work on a yearly schedule, a text with one character per month
 * starting with January. They read, display, merge, count and search the months, and pack a
 * schedule into an integer and back. "F" and blank mean no sweep, and a month or range outside 1
 * to 12 gives 0 or an empty text instead of being clipped.
 */
#include "serverfunctions/RVUdfLib.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace udftest;

namespace {

int monthOf(const char* schema, int month)
{
    return KehrungImMonat(schema, &month);
}

} // namespace

TEST(KehrSchema, CodeOfEveryMonth)
{
    // T, V, S, 2, O and G have the codes 1 to 6 in this order; F, N and blank give 0.
    const int expected[] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(monthOf("TVS2OGFN    ", m), expected[m - 1]) << m;
    EXPECT_EQ(monthOf("TVS2OGFN    ", 0), 0);
    EXPECT_EQ(monthOf("TVS2OGFN    ", 13), 0);
    EXPECT_EQ(monthOf("TVS2OGFN    ", -1), 0);
    // a short schedule reads its missing months as blank
    EXPECT_EQ(monthOf("T", 12), 0);
}

TEST(KehrSchema, DisplayFormAndBlanks)
{
    EXPECT_EQ(take(GetKehrSchema("TSFNOVG2 TTT")), "XJ--OVG2 XXX");
    EXPECT_EQ(take(ChangeKehrStr("T  S        ")), "TFFSFFFFFFFF");
    // copies keep the input's length and read at most 12 characters
    EXPECT_EQ(take(GetKehrSchema("TS")), "XJ");
    EXPECT_EQ(take(ChangeKehrStr("T S         XYZ")), "TFSFFFFFFFFF");
}

TEST(KehrSchema, MergeKeepsDoneMonthsAndFillsBlanks)
{
    // Month 3 is done (S) and ignores the O of the addition, while months 1, 2 and 4 take it.
    // Months 9 to 12 are blank on both sides and become F.
    EXPECT_EQ(take(MergeKehrSchema("TFSF        ", "OOOOFFFF    ")), "OOSOFFFFFFFF");
    // a short addition leaves the rest; a short schedule is filled with "F"
    EXPECT_EQ(take(MergeKehrSchema("TT", "G")), "GTFFFFFFFFFF");
    EXPECT_EQ(take(MergeKehrSchema("", "")), "FFFFFFFFFFFF");
}

TEST(KehrSchema, CountingAndSearchingCountEveryCharacterButFAndBlank)
{
    EXPECT_EQ(GetAnzahlKehrungen("FFFFFFFFFFFF"), 0);
    // N counts here although its month code is 0, so a count above 0 does not mean that
    // KehrungImMonat finds a code.
    EXPECT_EQ(GetAnzahlKehrungen("N           "), 1);
    EXPECT_EQ(GetAnzahlKehrungen("TTTTTTTTTTTT"), 12);
    EXPECT_EQ(GetAnzahlKehrungen("TTFFTTFFTTFF"), 6);
    EXPECT_EQ(GetAnzahlKehrungen("TTTTTTTTTTTTTTTT"), 12) << "only 12 positions are read";
    EXPECT_EQ(GetAnzahlKehrungen(""), 0);

    for (const char* none : {"FFFFFFFFFFFF", "            ", ""}) {
        EXPECT_EQ(ErstesSchemaMonat(none), 0);
        EXPECT_EQ(LetztesSchemaMonat(none), 0);
    }
    EXPECT_EQ(ErstesSchemaMonat("FFFFFFFFFFFT"), 12);
    EXPECT_EQ(LetztesSchemaMonat("FFFFFFFFFFFT"), 12);
    EXPECT_EQ(ErstesSchemaMonat("FXFFFFFFFFFT"), 2);
}

TEST(KehrSchema, ColourCountWithinMonthRange)
{
    // A month counts when its letter is among the marks: T, S and T give 3, and months 2 to 3 hold
    // only one S. F and blank do not count even when they are given as marks.
    const struct
    {
        const char* schema;
        const char* marks;
        int from, to, expected;
    } cases[] = {
        {"TSVT        ", "TS", 1, 12, 3}, {"TSVT        ", "TS", 0, 12, 0}, {"TSVT        ", "TS", 5, 4, 0},
        {"TSVT        ", "TS", 2, 3, 1},  {"TSVT        ", "TS", 1, 13, 0}, {"TSVT        ", " F", 1, 12, 0},
        {"NNNN        ", "N", 1, 12, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAnzahlKehrFarben(c.schema, c.marks, &c.from, &c.to), c.expected)
            << c.schema << " " << c.marks << " " << c.from << ".." << c.to;
}

TEST(KehrSchema, FirstAndLastSweepInRange)
{
    const struct
    {
        // Both ends belong to the range, so 3 to 3 finds the sweep of March. 0 to 12 finds nothing
        // although it covers both sweeps.
        int from, to, first, last;
    } cases[] = {{4, 11, 0, 0}, {3, 12, 3, 12}, {0, 12, 0, 0}, {3, 13, 0, 0}, {5, 4, 0, 0}, {3, 3, 3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(ErsteKehrung("FFTFFFFFFFFT", &c.from, &c.to), c.first) << c.from << ".." << c.to;
        EXPECT_EQ(LetzteKehrung("FFTFFFFFFFFT", &c.from, &c.to), c.last) << c.from << ".." << c.to;
    }
}

TEST(KehrSchema, Base6PackingRoundTrips)
{
    // January is the lowest base 6 digit. With T = 1 and S = 2, "ST" packs to 2 + 1 * 6 = 8.
    EXPECT_EQ(ZifferAusSchema("T           "), 1);
    EXPECT_EQ(ZifferAusSchema("ST          "), 8);
    const int all = ZifferAusSchema("GGGGGGGGGGGG");
    EXPECT_EQ(static_cast<std::uint32_t>(all), 2176782335u);
    EXPECT_LT(all, 0) << "the unsigned pattern reads as negative";
    EXPECT_EQ(take(SchemaAusZiffer(&all)), "GGGGGGGGGGGG");

    const int refused = ZifferAusSchema("V           ");
    EXPECT_EQ(take(SchemaAusZiffer(&refused)), "TFFFFFFFFFFF") << "V packs like T";

    for (const char* schema : {"TS2OGFTS2OGF", "FFFFFFFFFFFT", "GFFFFFFFFFFF", "FFFFFFFFFFFF"}) {
        const int packed = ZifferAusSchema(schema);
        EXPECT_EQ(take(SchemaAusZiffer(&packed)), schema);
    }
    // the largest 32-bit pattern: December's quotient is 11, no letter
    const int max = -1;
    // Read as unsigned, -1 is 4294967295; divided by 6^11 = 362797056 it leaves 11, beyond the
    // highest digit 5, and such a month becomes F.
    EXPECT_EQ(take(SchemaAusZiffer(&max))[11], 'F');
}

TEST(KehrSchema, MonthMaskKnowsOnlyTheSixLetters)
{
    EXPECT_EQ(KehrZifferAusSchema("TFFFFFFFFFFS"), 2049);
    EXPECT_EQ(KehrZifferAusSchema("TVS2OGNX    "), 63);
    // January is bit 0, so 2049 = 1 + 2048 stands for January and December. The mask does not keep
    // the letter, and S comes back as T. Bits above the twelfth are ignored, as in 4097 = 4096 +
    // 1, but a negative mask gives no month at all.
    const struct
    {
        int mask;
        const char* expected;
    } cases[] = {{2049, "TFFFFFFFFFFT"}, {4097, "TFFFFFFFFFFF"}, {-1, "FFFFFFFFFFFF"},
                 {0, "FFFFFFFFFFFF"},    {4095, "TTTTTTTTTTTT"}, {5120, "FFFFFFFFFFTF"}};
    for (const auto& c : cases)
        EXPECT_EQ(take(SchemaAusKehrZiffer(&c.mask)), c.expected) << c.mask;
}

TEST(KehrSchema, EmployeeOfTheMonth)
{
    const int december = 12;
    const int thirteen = 13;
    const int zero = 0;
    const int third = 3;
    EXPECT_EQ(take(MitarbeiterImMonat("AABBCCDDEEFF", &december)), "F");
    EXPECT_EQ(take(MitarbeiterImMonat("AABBCCDDEEFF", &thirteen)), "");
    EXPECT_EQ(take(MitarbeiterImMonat("AABBCCDDEEFF", &zero)), "");
    // Month 3 lies past the end of the two codes, which gives an empty text just like a month out
    // of range.
    EXPECT_EQ(take(MitarbeiterImMonat("AB", &third)), "");
}
