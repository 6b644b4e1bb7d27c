/*
 * Pins down the line amounts of GetNewPreis and of the older GetPreis with worked numbers. The
 * tests fill a Line, price hands its fields over by pointer, and the returned amount is mostly
 * compared exactly, because the rounding to cents or to steps of 1/120 is itself under test. A
 * type of 100 or more is the tariff of type minus 100 in its pro rata form, which for most tariffs
 * brings in months / 12. roundInDouble is the contrast that shows where the width of an
 * intermediate result changes the cent.
 */
#include "serverfunctions/LinePrice.h"
#include "serverfunctions/RVUdfLib.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds the arguments of one call in the order of GetNewPreis. Table rows may stop early; the
// fields left out keep neutral defaults such as one piece, a count of 1 and no surcharge. The rows
// are positional, so a field inserted in the middle would shift their values.
struct Line
{
    int type = 0;
    int isBrutto = 0;
    int monate = 1;
    double hl = 0, nl = 0, mindest = 0, stk = 1, gm = 0, anzahl = 1, zuschlag = 0;
};

// Takes the line by value because GetNewPreis can write through its pointers: type 15 turns a GM
// of 0 into 1, and that must not reach the caller's table.
double price(Line line)
{
    return GetNewPreis(&line.type, &line.isBrutto, &line.monate, &line.hl, &line.nl, &line.mindest, &line.stk,
                       &line.gm, &line.anzahl, &line.zuschlag);
}

// The same rounding with the product formed in double precision, as a plain C++ translation would do it.
double roundInDouble(double x, int steps)
{
    // nearbyint follows the current rounding mode, by default half to even: 1.5 and 2.5 both
    // become 2.
    return std::nearbyint(x * steps) / steps;
}

} // namespace

TEST(LinePrice, WorkedValues)
{
    // The first row is (2 × 3 + 10) × 1.1 × 2 = 35.2, and 6 of 12 months halve it to 17.6. In
    // steps of 1/120, 10.004 gives 1200.48 and falls to 1200, while 10.005 gives 1200.6 and rises
    // to 1201. Mode 2 rounds the unit 3.333 to 3.33 before multiplying by 3, hence 9.99; mode 0
    // rounds only the total 9.999 and reaches 10.00.
    const struct
    {
        const char* what;
        Line line;
        double expected;
    } cases[] = {
        {"type 0", {0, 0, 1, 10, 2, 0, 1, 3, 2, 10}, 35.2},
        {"type 0 pro rata, 6 months", {100, 0, 6, 10, 2, 0, 1, 3, 2, 10}, 17.6},
        {"gross to 1/120: 10.00", {2, 1, 1, 10.0}, 10.0},
        {"gross to 1/120: 10.004", {2, 1, 1, 10.004}, 10.0},
        {"gross to 1/120: 10.005", {2, 1, 1, 10.005}, 1201.0 / 120},
        {"unit to cents first", {2, 2, 1, 3.333, 0, 0, 3}, 9.99},
        {"only the total to cents", {2, 0, 1, 3.333, 0, 0, 3}, 10.0},
        {"type 5, Anzahl 0 counts one", {5, 0, 1, 10, 2, 99, 1, 3, 0}, 16.0},
        {"type 5, Anzahl 0.5 counts one", {5, 0, 1, 10, 2, 99, 1, 3, 0.5}, 16.0},
        {"type 5, Anzahl 3", {5, 0, 1, 10, 2, 99, 1, 3, 3}, 48.0},
        {"type 6, GM 4.99 uses HLPreis", {6, 0, 1, 10, 20, 1, 1, 4.99, 1}, 11.0},
        {"type 6, GM 5 uses NLPreis", {6, 0, 1, 10, 20, 1, 1, 5, 1}, 21.0},
        {"type 12, GM 0", {12, 0, 1, 10, 0, 0, 1, 0, 6}, 0.0},
        {"type 12, GM negative", {12, 0, 1, 10, 0, 0, 1, -2, 6}, 0.0},
        {"type 12, Anzahl over GM", {12, 0, 1, 10, 0, 0, 2, 4, 6}, 30.0},
        {"type 18, GM not 0", {18, 0, 1, 10, 0, 0, 1, 1, 6}, 0.0},
        {"type 18, months of a year", {18, 0, 1, 12, 0, 0, 1, 0, 6}, 6.0},
        {"type 15, GM 0 as 1", {15, 0, 1, 10, 5, 0, 1, 0, 2}, 30.0},
        {"type 15, GM 1", {15, 0, 1, 10, 5, 0, 1, 1, 2}, 30.0},
        {"type 16", {16, 0, 1, 10, 2, 0, 1, 3, 2}, 0.0},
        {"type 23", {23, 0, 1, 10, 2, 0, 1, 3, 2}, 0.0},
        {"type 216", {216, 0, 6, 10, 2, 0, 1, 3, 2}, 0.0},
        {"type 116", {116, 0, 6, 10, 2, 0, 1, 3, 2}, 0.0},
        {"type 123", {123, 0, 6, 10, 2, 0, 1, 3, 2}, 0.0},
        {"negative type", {-1, 0, 6, 10, 2, 0, 1, 3, 2}, 0.0},
        {"type 2", {2, 0, 6, 10, 0, 0, 3, 0, 1}, 30.0},
        {"type 102 as type 2", {102, 0, 6, 10, 0, 0, 3, 0, 1}, 30.0},
        {"half to even: 0.125", {2, 0, 1, 0.125}, 0.12},
        {"half to even: 0.375", {2, 0, 1, 0.375}, 0.38},
    };
    // The comparison is exact, so an expected value has to be written as the same double the
    // function returns, for example 1201.0 / 120 and not a shortened decimal.
    for (const auto& c : cases)
        EXPECT_EQ(price(c.line), c.expected) << c.what;
}

TEST(LinePrice, EveryTariffType)
{
    // HL 10, NL 2, MindestPreis 5, STK 2, GM 3, Anzahl 4, Zuschlag 10; pro rata 6 of 12 months
    const double z = 1.1, p = 1.05, q = 0.5;
    // z is the surcharge of 10 percent and q is 6 / 12. p reads MindestPreis 5 as a percentage,
    // while other tariffs add the same 5 as an amount, as type 6 does with 10 + 5.
    const struct
    {
        int type;
        // The pro rata form is not simply half of the plain one. Type 2 ignores the months, type
        // 12 puts 6 / 12 in the place of Anzahl / GM, and type 14 applies Anzahl to the NLPreis
        // part alone: ((3 + 5) × 2 × 4 + 10) × 1.1 × 2 × 0.5 = 81.4.
        double plain, proRata;
    } cases[] = {
        {0, (2 * 3 + 10) * p * z * 2 * 4, (2 * 3 + 10) * p * z * 2 * 4 / 2},
        {1, 5 * 2 + (2 * 3 * 4 * z * 2 + 1.0 / 12 * 10 * 2), 5 * 2 + (2 * 3 * 4 * z * 2 * q + q * 10 * 2)},
        {2, 10 * z * 2, 10 * z * 2},
        {3, 10 * z * (1.0 / 12) * 2, 10 * z * q * 2},
        {4, 10 * z * 2 * 4, 10 * z * 2 * 4 / 2},
        {5, (2 * 3 + 10) * z * 4 * 2, (2 * 3 + 10) * z * 4 * 2 / 2},
        {6, (10 + 5) * z * 2 * 4, (10 + 5) * z * 2 * 4 / 2},
        {7, (10 + 5 + 2 * 3) * z * 2 * 4, (10 + 5 + 2 * 3) * z * 2 * 4 / 2},
        {8, 10 * z * (4.0 / 12) * 2, 10 * z * (4.0 / 12) * 2 / 2},
        {9, (2 * 3 + 10) * z * p * 2 * 4, (2 * 3 + 10) * z * p * 2 * 4 / 2},
        {10, (2 * 3 + 10) * z * p * 2 * 4, (2 * 3 + 10) * z * p * 2 * 4 / 2},
        {11, (2 * 3 + 10) * z * p * 2 * 4, (2 * 3 + 10) * z * p * 2 * 4 / 2},
        {12, 10 * z * 2 * (4.0 / 3), 10 * z * q * 2},
        {13, (2 * 3 + 10) * z * p * 2, (2 * 3 + 10) * z * p * 2 / 2},
        {14, ((3 + 5) * 2 + 10) * z * 2 * 4, ((3 + 5) * 2 * 4 + 10) * z * 2 * q},
        {15, (2 * 3 * p + 10) * z * 2 * 4, (2 * 3 * 4 * p + 10) * z * 2 * q},
        {16, 0, 0},
        {17, (2 * 3 + 10) * p * z * 2 * 4, (2 * 3 + 10) * p * z * 2 * 4 / 2},
        {18, 0, 0}, // GM 3: only a GM of 0 is billed
        {19, ((3 + 5) * 2 + 10) * z * 2 * 4, ((3 + 5) * 2 + 10) * z * 2 * 4 / 2},
        {20, (2 * 3 + 10) * p * z * 2 * 4, (2 * 3 + 10) * p * z * 2 * q},
        {21, (2 * 3 + 10 + 5) * z * 2 * 4, (2 * 3 + 10 + 5) * z * 2 * 4 / 2},
        {22, (3.0 / 60) * 10 * z * 2 * 4, (3.0 / 60) * 10 * z * 2 * 4 / 2},
    };
    for (const auto& c : cases) {
        // The single month passed here matters for types 1 and 3, which count months even in the
        // plain form: type 3 gives 10 × 1.1 × 1 / 12 × 2 = 1.83.
        const double plain = price({c.type, 0, 1, 10, 2, 5, 2, 3, 4, 10});
        const double proRata = price({c.type + 100, 0, 6, 10, 2, 5, 2, 3, 4, 10});
        // The expected amounts are computed in double precision, so a small tolerance absorbs
        // differences in the last bits while staying far below one cent.
        EXPECT_NEAR(plain, std::round(c.plain * 100) / 100, 1e-9) << "type " << c.type;
        EXPECT_NEAR(proRata, std::round(c.proRata * 100) / 100, 1e-9) << "type " << c.type + 100;
    }
}

TEST(LinePrice, TypesOfThePriceEngine)
{
    // the Lower Austrian mapping gives 118 and 119: pro rata 18 and 19, months times the year's line
    EXPECT_EQ(price({118, 0, 6, 12, 0, 0, 1, 0, 6}), 3.0);
    // A GM other than 0 cancels type 18 in its pro rata form too. With GM 0 the amount is 12 × 6 /
    // 12 for Anzahl and again × 6 / 12 for the months, which makes 3.
    EXPECT_EQ(price({118, 0, 6, 12, 0, 0, 1, 1, 6}), 0.0);
    // (10 + 4 × 2) × 3 / 12 = 4.5.
    EXPECT_EQ(price({119, 0, 3, 10, 2, 1, 1, 3, 1}), (10 + (3 + 1) * 2) * 3 / 12.0);
    // flat amounts (3), fixed prices (4), yearly base fee (8) and handling fee (12) of the engine
    EXPECT_EQ(price({3, 1, 12, 120}), 120.0);
    // Types 3 and 103 both multiply by months / 12, so the flat 120 needs 12 months to appear in
    // full and 6 months give 60.
    EXPECT_EQ(price({103, 1, 6, 120}), 60.0);
    EXPECT_EQ(price({4, 0, 1, 45.5, 0, 0, 1, 0, 1}), 45.5);
    EXPECT_EQ(price({104, 0, 3, 45.5, 0, 0, 1, 0, 1}), 11.38) << "45.5 × 3 / 12 = 11.375, half to even";
    EXPECT_EQ(price({8, 0, 1, 24, 0, 0, 1, 0, 12}), 24.0);
    EXPECT_EQ(price({108, 0, 6, 24, 0, 0, 1, 0, 12}), 12.0);
    EXPECT_EQ(price({12, 0, 1, 9, 0, 0, 1, 1, 1}), 9.0);
    // The month share replaces Anzahl / GM here: 9 × 4 / 12 = 3.
    EXPECT_EQ(price({112, 0, 4, 9, 0, 0, 1, 1, 1}), 3.0);
    // the rounding line of the engine: type 100 with Kennung 16
    EXPECT_EQ(price({100, 0, 12, -0.04, 0, 0, 1, 0, 1}), -0.04);
}

// Each pair sets the function beside the plain double calculation. If the intermediate results of
// the function shrank to double precision, both sides would agree and these expectations would
// fail.
TEST(LinePrice, ExtendedPrecisionDecidesTheCent)
{
    // 0.015 is stored a little below 0.015: its product with 100 in extended precision lies below the
    // half; in double precision the product rounds to exactly 1.5 and would go to the even 2 cents.
    EXPECT_EQ(price({2, 0, 1, 0.015}), 0.01);
    EXPECT_EQ(roundInDouble(0.015, 100), 0.02);
    // 0.005 is stored a little above its decimal value, so the wider product lies above the half
    // and rises to 1 cent. In double precision it is exactly 0.5 and goes to the even 0.
    EXPECT_EQ(price({2, 0, 1, 0.005}), 0.01);
    EXPECT_EQ(roundInDouble(0.005, 100), 0.0);
    // 1/120 steps: 0.1375 × 120 in extended precision lies above the half
    EXPECT_EQ(price({2, 1, 1, 0.1375}), 17.0 / 120);
    EXPECT_EQ(roundInDouble(0.1375, 120), 16.0 / 120);

    // the unit amount formed in extended precision: 879.705000...04 instead of 879.704999...93
    const Line line{0, 0, 1, 227.25, 54, 0, 2, 3, 1, 13};
    // (54 × 3 + 227.25) × 1.13 × 2 = 879.705 in decimal, exactly on a half cent, so the last bits
    // of the unit amount decide between 879.70 and 879.71.
    EXPECT_EQ(price(line), 879.71);
    const double unitInDouble = (54.0 * 3 + 227.25) * 1.0 * (1 + 13.0 / 100);
    EXPECT_EQ(roundInDouble(unitInDouble * 2 * 1, 100), 879.70);
}

TEST(LinePrice, ModesAboveThreeAndNegativeModes)
{
    // 4 and more: unit not rounded, total by bit 0
    EXPECT_EQ(price({2, 4, 1, 3.333, 0, 0, 3}), 10.0);
    EXPECT_EQ(price({2, 5, 1, 10.005}), 1201.0 / 120);
    // a negative odd mode counts as odd
    EXPECT_EQ(price({2, -1, 1, 10.005}), 1201.0 / 120);
    // An even negative mode rounds to cents like mode 0.
    EXPECT_EQ(price({2, -2, 1, 10.005}), 10.01);
}

// Calls GetNewPreis directly, because price would lose the written GM together with its copy of
// the line.
TEST(LinePrice, Type15WritesTheGmItCounted)
{
    Line line{15, 0, 1, 10, 5, 0, 1, 0, 2};
    GetNewPreis(&line.type, &line.isBrutto, &line.monate, &line.hl, &line.nl, &line.mindest, &line.stk,
                &line.gm, &line.anzahl, &line.zuschlag);
    EXPECT_EQ(line.gm, 1.0);
    // The same line as type 2 keeps its GM of 0, so the write belongs to type 15 and not to zero
    // values in general.
    line.type = 2;
    line.gm = 0;
    GetNewPreis(&line.type, &line.isBrutto, &line.monate, &line.hl, &line.nl, &line.mindest, &line.stk,
                &line.gm, &line.anzahl, &line.zuschlag);
    EXPECT_EQ(line.gm, 0.0);
}

TEST(LinePrice, HugeAmountsStayUnrounded)
{
    EXPECT_EQ(price({2, 0, 1, 1e300}), 1e300);
    // In steps of 1/120 this amount would be -1.2e20, which no 64-bit integer can hold.
    EXPECT_EQ(price({2, 1, 1, -1e18}), -1e18);
    // NaN is unequal to itself, so only isnan can check it.
    EXPECT_TRUE(std::isnan(price({2, 0, 1, std::nan("")})));
}

TEST(OlderLinePrice, NoRoundingAndSurchargeOutside)
{
    // The older function takes the count as an int and has no rounding mode. The parameters taken
    // by value supply addresses that stay valid for the call.
    auto older = [](int type, int monate, double hl, double nl, double prozent, double stk, double gm,
                    int anzahl, double zuschlag) {
        return GetPreis(&type, &monate, &hl, &nl, &prozent, &stk, &gm, &anzahl, &zuschlag);
    };
    EXPECT_DOUBLE_EQ(older(0, 1, 10, 2, 0, 3, 4, 1, 10), (2 * 4 + 10) * 3 * 1.1);
    EXPECT_DOUBLE_EQ(older(0, 1, 3.333, 0, 0, 3, 0, 1, 0), 9.999) << "not rounded";
    EXPECT_DOUBLE_EQ(older(100, 6, 10, 2, 0, 3, 4, 1, 10), (2 * 4 + 10) * 3 * 1.1 / 2);
    EXPECT_DOUBLE_EQ(older(117, 6, 10, 2, 0, 3, 4, 1, 10), (2 * 4 + 10) * 3 * 1.1) << "17: no month factor";
    // 12 of 12 months bring in the full HL: 5 + 2 × 3 × 2 × 1.1 + 10 = 28.2. The surcharge touches
    // only the middle part.
    EXPECT_DOUBLE_EQ(older(1, 12, 10, 2, 5, 1, 3, 2, 10), 5 + (2 * 3 * 2 * 1.1 + 10))
        << "no surcharge outside";
    EXPECT_DOUBLE_EQ(older(5, 1, 10, 2, 0, 1, 3, 3, 0), 48);
    EXPECT_DOUBLE_EQ(older(5, 1, 10, 2, 0, 1, 3, 1, 0), 16);
    EXPECT_DOUBLE_EQ(older(6, 1, 10, 20, 1, 1, 5, 2, 0), 20 * 2 + 1 * 2);
    EXPECT_DOUBLE_EQ(older(8, 1, 12, 0, 0, 1, 0, 6, 0), 6);
    EXPECT_DOUBLE_EQ(older(12, 1, 9, 0, 0, 1, 0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(older(14, 1, 10, 2, 1, 1, 3, 2, 0), (3 + 1) * 2 * 2 + 10 * 2);
    // Local variables instead of the lambda, since the GM written by type 15 has to be visible
    // after the call.
    double gm = 0;
    int type = 15, monate = 1, anzahl = 2;
    double hl = 10, nl = 5, prozent = 0, stk = 1, zuschlag = 0;
    EXPECT_DOUBLE_EQ(GetPreis(&type, &monate, &hl, &nl, &prozent, &stk, &gm, &anzahl, &zuschlag),
                     5 * 1 * 2 + 10 * 2);
    EXPECT_EQ(gm, 1.0);
    // Types 19 to 22 have amounts in GetNewPreis but give 0 here.
    for (int other : {16, 18, 19, 20, 21, 22, 23, -1})
        EXPECT_EQ(older(other, 1, 10, 2, 0, 3, 4, 1, 10), 0.0) << other;
}
