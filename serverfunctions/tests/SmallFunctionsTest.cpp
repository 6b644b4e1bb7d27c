/*
 * Checks the small arithmetic and text functions of the library by direct calls. The helpers at
 * the top turn values into the pointers the functions expect, and formel also compares the two
 * entry points of the formula calculation on each use. Most cases sit on an edge: halves, negative
 * numbers, zero divisors, unknown codes and values beyond the integer range. Text results go
 * through take, except those of GetRechNr, which lie in a buffer that belongs to the thread and is
 * overwritten by its next call.
 */
#include "serverfunctions/RVUdfLib.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace udftest;

namespace {

double runden(double value, const char* mode)
{
    return Runden(&value, mode);
}

double math(int op, double a, double b)
{
    return MathFunc(&op, &a, &b);
}

// Calls the formula by value and by reference, so each expectation in the tests below covers both
// entry points. Arguments a formula does not need stay 0.
double formel(int number, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0,
              double g = 0)
{
    const double direct = CalcFormel(number, a, b, c, d, e, f, g);
    // the entry point of the database's declaration gives the same
    const double byReference = CalcFormelRef(&number, &a, &b, &c, &d, &e, &f, &g);
    // Two NaN results count as equal here, although == would call them different.
    EXPECT_TRUE(direct == byReference || (std::isnan(direct) && std::isnan(byReference))) << number;
    return direct;
}

} // namespace

TEST(Runden, EveryMode)
{
    // The second character of the mode picks the direction: 0 leaves the value alone, 1 goes to
    // the nearest with halves to even, 2 goes towards zero and 3 goes up. A 1 in third place means
    // tenths. Rounding down has a small tolerance, so 12.9995 becomes 13 while 12.5 becomes 12. An
    // unknown direction cuts off as well: 12.9 with 'xx' gives 12.
    const struct
    {
        double value;
        const char* mode;
        double expected;
    } cases[] = {
        {12.345, "x1  ", 12.0}, {12.345, "x0xx", 12.345}, {12.345, "x11 ", 12.3}, {12.301, "x3  ", 13.0},
        {12.5, "x2  ", 12.0},   {12.9995, "x2  ", 13.0},  {2.5, "x1  ", 2.0},     {3.5, "x1  ", 4.0},
        {12.35, "x11 ", 12.4},  {12.25, "x11 ", 12.2},    {12.21, "x31 ", 12.3},  {12.29, "x21 ", 12.2},
        {-2.5, "x1  ", -2.0},   {-12.7, "x2  ", -12.0},   {12.345, "", 12.0},     {12.345, "x", 12.0},
        {12.9, "xx  ", 12.0},   {0.0, "x1 1", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runden(c.value, c.mode), c.expected) << c.value << " '" << c.mode << "'";
}

// A 1 in fourth place rounds in schillings instead of euros. The expected values are written as a
// quotient because the result is the rounded schilling amount divided by the rate again.
TEST(Runden, FormerCurrencyAtTheFixedRate)
{
    // 1 euro is 13.7603 schillings, rounded to 14 schillings and converted back
    EXPECT_DOUBLE_EQ(runden(1.0, "x101"), 14 / 13.7603);
    EXPECT_NEAR(runden(1.0, "x101"), 1.017419, 1e-6);
    // 10 euros = 137.603 schillings: to tenths 137.6, down 137, up 138
    EXPECT_DOUBLE_EQ(runden(10.0, "x111"), 137.6 / 13.7603);
    EXPECT_DOUBLE_EQ(runden(10.0, "x201"), 137 / 13.7603);
    EXPECT_DOUBLE_EQ(runden(10.0, "x301"), 138 / 13.7603);
    // a whole number of schillings comes back as the same euro amount
    EXPECT_NEAR(runden(100 / 13.7603, "x101"), 100 / 13.7603, 1e-12);
    EXPECT_EQ(runden(10.0, "x001"), 10.0) << "no rounding: no conversion either";
}

TEST(Runden, HugeValuesComeBackUnchanged)
{
    // A value of this size has no fractional part left in a double, so returning it untouched
    // loses nothing.
    EXPECT_EQ(runden(1e300, "x1  "), 1e300);
    EXPECT_EQ(runden(-1e19, "x2 1"), -1e19);
}

// Operation 1 is the remainder, 2 the integer quotient, 3 rounding with halves to even and 4
// cutting off towards zero; other numbers such as 0 and 9 give 0. For 1 and 2 both operands are
// rounded first: 7.6 div 2.0 becomes 8 / 2 = 4. A divisor that rounds to 0 gives 0.
TEST(MathFunc, IntegerArithmeticOnDoubles)
{
    EXPECT_EQ(math(1, 7.4, 0.4), 0.0) << "round(0.4) is 0";
    EXPECT_EQ(math(2, 7.6, 2.0), 4.0);
    EXPECT_EQ(math(1, -7, 2), -1.0);
    EXPECT_EQ(math(4, -2.7, 0), -2.0);
    EXPECT_EQ(math(9, 1, 1), 0.0);
    EXPECT_EQ(math(3, 2.5, 0), 2.0);
    EXPECT_EQ(math(3, 3.5, 0), 4.0);
    // The quotient is cut towards zero and matches the remainder above: -3 × 2 - 1 = -7.
    EXPECT_EQ(math(2, -7, 2), -3.0);
    EXPECT_EQ(math(2, 7, 0.2), 0.0);
    EXPECT_EQ(math(1, 7.5, 2.5), 0.0) << "8 mod 2";
    EXPECT_EQ(math(0, 7, 2), 0.0);
}

TEST(MathFunc, QuotientsThatLeaveTheIntegerRangeStayDefined)
{
    // The smallest 64-bit integer divided by -1 would be 2^63, one more than the type can hold,
    // and such a division is undefined in C++. The functions must return the value as a double
    // instead.
    const double min64 = -9223372036854775808.0;
    EXPECT_EQ(math(2, min64, -1), 9223372036854775808.0);
    EXPECT_EQ(math(1, min64, -1), 0.0);
    // This is the next double after the smallest value, as doubles just below 2^63 lie 1024 apart.
    // Its negation fits into 64 bits again.
    EXPECT_EQ(math(2, min64 + 1024, -1), 9223372036854774784.0);
    EXPECT_EQ(math(1, min64 + 1024, -1), 0.0);
    EXPECT_EQ(math(3, 1e300, 0), 1e300);
    EXPECT_EQ(math(4, -1e300, 0), -1e300);
    EXPECT_EQ(math(2, 1e20, 1e10), 1e10);
}

TEST(Fixwert, TypeAndValue)
{
    // The number packs type × 100000 + value: 300123 is 3 and 123. With a negative number both
    // parts carry the sign.
    const int packed = 300123;
    const int negative = -300123;
    EXPECT_EQ(GetFixwert_Typ(&packed), 3);
    EXPECT_EQ(GetFixwert_Wert(&packed), 123);
    EXPECT_EQ(GetFixwert_Typ(&negative), -3);
    EXPECT_EQ(GetFixwert_Wert(&negative), -123);
}

TEST(SmallTexts, ReplaceNameStreetInvoiceNumber)
{
    // Only the first occurrence is replaced, and an empty search text leaves the input as it is.
    EXPECT_EQ(take(StrReplace("abcabc", "b", "XY")), "aXYcabc");
    EXPECT_EQ(take(StrReplace("abcabc", "", "XY")), "abcabc");
    EXPECT_EQ(take(StrReplace("abcabc", "z", "XY")), "abcabc");
    EXPECT_EQ(take(StrReplace("abc", "abc", "")), "");

    EXPECT_EQ(take(GetName("Dr.", "Huber")), "Dr. Huber");
    EXPECT_EQ(take(GetName("", "Huber")), "Huber");
    // The first part is a blank and the separator adds another, hence two before the name.
    EXPECT_EQ(take(GetName(" ", "Huber")), "  Huber") << "blanks count as content";

    // The literal is split because a hexadecimal escape takes in as many hex digits as follow;
    // joined, the e would become part of the character code. The text ends before the first digit
    // and keeps the blank in front of it.
    EXPECT_EQ(take(GetStrasse("Hauptstra\xdf"
                              "e 12")),
              "Hauptstra\xdf"
              "e ");
    EXPECT_EQ(take(GetStrasse("12 Hauptplatz")), "");
    EXPECT_EQ(take(GetStrasse("Am Berg")), "Am Berg");
    // A colon ends the street name too and is not kept.
    EXPECT_EQ(take(GetStrasse("Stiege:3")), "Stiege");
    // The text has 58 characters and neither digit nor colon, so only the limit of 40 cuts it.
    EXPECT_EQ(take(GetStrasse("Eine sehr lange Stra\xdf"
                              "enbezeichnung ohne Hausnummer am Ende"))
                  .size(),
              40u);
}

TEST(SmallTexts, InvoiceNumberInTheThreadBuffer)
{
    // The number is filled with zeros to six digits, and the minus sign comes on top of them.
    // Longer numbers are not cut. The magnitude of INT_MIN does not fit into an int, so a plain
    // negation would overflow.
    const struct
    {
        int number;
        const char* expected;
    } cases[] = {
        {42, "000042"}, {1234567, "1234567"}, {-5, "-000005"}, {0, "000000"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetRechNr(&c.number), c.expected);
    const int first = 1;
    const int second = 2;
    const char* a = GetRechNr(&first);
    const char* b = GetRechNr(&second);
    EXPECT_EQ(a, b) << "the next call of the thread overwrites the text";
    // Read through the first pointer, the text is already that of the second call. A caller that
    // needs both has to copy the first one before calling again.
    EXPECT_STREQ(a, "000002");
}

TEST(Absolut, AbsoluteValue)
{
    const double values[] = {-2.5, 2.5, 0.0};
    for (double v : values)
        EXPECT_EQ(Absolut(&v), std::fabs(v));
}

TEST(CalcFormel, FlueGasFormulas)
{
    // The limits of the bands matter here: for 1997 the value 120 still gives 14 and 121 already
    // gives 12.
    EXPECT_EQ(formel(1, 60, 2005, 100000), 11);
    EXPECT_EQ(formel(1, 60, 2005, 650000), 0);
    EXPECT_EQ(formel(1, 40, 2005, 100000), 12);
    EXPECT_EQ(formel(1, 130, 2005, 100000), 10);
    EXPECT_EQ(formel(1, 40, 1997, 100000), 16);
    EXPECT_EQ(formel(1, 120, 1997, 100000), 14);
    EXPECT_EQ(formel(1, 121, 1997, 100000), 12);

    EXPECT_DOUBLE_EQ(formel(2, 12, 1990, 400011), 4.0);
    EXPECT_DOUBLE_EQ(formel(2, 100, 1990, 400011), 2.5);
    EXPECT_DOUBLE_EQ(formel(2, 120, 1985, 100000), 1.0);
    EXPECT_DOUBLE_EQ(formel(2, 1000, 1985, 100000), 0.5);
    EXPECT_DOUBLE_EQ(formel(2, 12, 1985, 100000), 2.0);
    EXPECT_EQ(formel(2, 100, 1990, 400005), 0);
    EXPECT_EQ(formel(2, 0, 1990, 100000), 0);
    EXPECT_DOUBLE_EQ(formel(2, 10, 1980, 100000), 8.5);
    EXPECT_DOUBLE_EQ(formel(2, 100, 1980, 100000), 2.5);
    EXPECT_DOUBLE_EQ(formel(2, 400, 1980, 100000), 1.5);
    EXPECT_EQ(formel(2, 50, 1980, 650000), 0);

    EXPECT_DOUBLE_EQ(formel(3, 120, 200, 20), 360);
    // A zero divisor gives 0 instead of infinity; formulas 6, 9, 12 and 13 are checked for the
    // same rule below.
    EXPECT_EQ(formel(3, 120, 0, 20), 0);
    EXPECT_DOUBLE_EQ(formel(4, 0, 0), 0.361 * 3.6);
    EXPECT_DOUBLE_EQ(formel(4, 1000, 100),
                     (0.008 + 0.361 + 0.034 + (0.19 + 0.085 - 0.14) + (0.3 - 0.2)) * 3.6);
    EXPECT_DOUBLE_EQ(formel(5, 1000), (0.038 + 0.414 + 0.034) * 3.6);
    EXPECT_DOUBLE_EQ(formel(6, 9, 3), 3);
    EXPECT_EQ(formel(6, 9, 0), 0);
    EXPECT_DOUBLE_EQ(formel(7, 10, 7), 14.0 / 21 * 10);
    EXPECT_DOUBLE_EQ(formel(8, 10, 5), 10.5);
    EXPECT_EQ(formel(8, 0, 5), 0);
    EXPECT_DOUBLE_EQ(formel(9, 6, 3, 2), 3);
    EXPECT_EQ(formel(9, 6, 0, 2), 0);
    EXPECT_EQ(formel(10, 0, 21, 5), 0);
    EXPECT_DOUBLE_EQ(formel(10, 0, 14, 5), 11);
    EXPECT_DOUBLE_EQ(formel(11, 3, 4), 12);
    EXPECT_DOUBLE_EQ(formel(12, 3, 4, 5), 14);
    EXPECT_EQ(formel(12, 0, 4, 5), 0);
    // (8 + 15) × 10 × 100 / 10 = 2300, where the last 10 is the sixth argument and the divisor.
    EXPECT_DOUBLE_EQ(formel(13, 35, 2, 3, 4, 5, 10), (2 * 4 + 3 * 5) * 10 * 100 / 10.0);
    EXPECT_EQ(formel(13, 35, 2, 3, 4, 5, 0), 0);
    EXPECT_DOUBLE_EQ(formel(14, 10, 20), 70);
    EXPECT_DOUBLE_EQ(formel(15, 2), 3.785 * 2 * 0.855);
    EXPECT_DOUBLE_EQ(formel(16, 2, 7), 3.785 * 2 * 0.855);
    EXPECT_EQ(formel(16, 2, 0), 0);
    EXPECT_DOUBLE_EQ(formel(17, 60, 120), 2);
    EXPECT_DOUBLE_EQ(formel(18, 1000), 60);
    EXPECT_DOUBLE_EQ(formel(19, 50, 20), 10);
    EXPECT_DOUBLE_EQ(formel(20, 1, 3, 2, 3, 4, 5, 10), (2 * 4 + 3 * 5) * 2 * 100 / 10.0);
    // Numbers outside 1 to 20 belong to no formula and give 0.
    EXPECT_EQ(formel(21), 0);
    EXPECT_EQ(formel(0), 0);
    EXPECT_EQ(formel(-3), 0);
}

TEST(CalcFormel, ZeroDivisorOfFormula20AndNegativeOutputOfFormula2AreNeutral)
{
    EXPECT_EQ(formel(20, 1, 3, 2, 3, 4, 5, 0), 0.0);
    EXPECT_EQ(formel(2, -12, 1990, 400011), 0.0);
    EXPECT_EQ(formel(2, -12, 1980, 100000), 0.0);
}
