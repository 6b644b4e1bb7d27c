/*
 * Pins down a fixed-point amount kept as a 64-bit count of ten-thousandths. Tables of cases build
 * an amount from raw units, a double or a text and compare the raw count, so no rounding in the
 * check itself can hide an error. Calculation and parsing round ties to the even neighbour, while
 * formatted text rounds them away from zero. Results outside the range raise ECurrencyError.
 */
#include "platform/core/Currency.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <limits>

namespace {

Currency raw(qint64 units)
{
    return Currency::fromRaw(units);
}

TEST(Currency, FromDoubleRoundsHalfToEvenAtTheFourthDecimal)
{
    // A tie goes by the decimal value as written: 0.00125 is 12.5 units and goes to 12, 0.00135 is
    // 13.5 and goes to 14.
    struct Case
    {
        double value;
        qint64 units;
    } cases[] = {
        {0.00125, 12},      {0.00135, 14},    {-0.00125, -12},  {-0.00135, -14},
        {1.23456, 12346},   {0.5, 5000},      {12.345, 123450}, {0.0, 0},
        {1234.5, 12345000}, {0.00005, 0},     {0.00015, 2},     {-0.00015, -2},
        {0.99995, 10000},   {2.00025, 20002}, {1e-30, 0},       {123456789012.34567, 1234567890123457},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.units) << c.value;
}

TEST(Currency, FromDoubleToFewerDecimalsRoundsOnceHalfToEven)
{
    // Results stay in ten-thousandths whatever the decimals: 0.125 to two places is 12.5
    // hundredths, so 12, or 1200 units. The double nearest to 2.675 lies just below it, yet the
    // tie is taken as 267.5 and goes to 268.
    struct Case
    {
        double value;
        int decimals;
        qint64 units;
    } cases[] = {
        {0.125, 2, 1200},   {0.135, 2, 1400}, {0.375, 2, 3800}, {2.675, 2, 26800},
        {0.12505, 2, 1300}, // a single rounding: not first to 0.1250 and then to 0.12
        {-0.125, 2, -1200}, {2.5, 0, 20000},  {3.5, 0, 40000},  {1.005, 2, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value, c.decimals).raw(), c.units) << c.value;
}

TEST(Currency, FromDoubleOutsideTheRangeRaises)
{
    // The largest amount is 2^63 - 1 units, about 9.22e14: 1e15 would need 1e19 units, while 9e14
    // needs 9e18 and fits.
    EXPECT_THROW(Currency::fromDouble(1e15), ECurrencyError);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), ECurrencyError);
    EXPECT_THROW(Currency::fromDouble(-std::numeric_limits<double>::infinity()), ECurrencyError);
    EXPECT_NO_THROW(Currency::fromDouble(9e14));
}

TEST(Currency, RoundToDecimalsGoesHalfToEven)
{
    // At two decimals the step is 100 units: 1250 is 12.5 steps and goes to 12, 1251 is past the
    // half and goes to 13.
    struct Case
    {
        qint64 units;
        int decimals;
        qint64 expected;
    } cases[] = {
        {1250, 2, 1200},   {1350, 2, 1400},   {1251, 2, 1300},   {-1250, 2, -1200}, {-1350, 2, -1400},
        {25000, 0, 20000}, {35000, 0, 40000}, {12345, 4, 12345}, {12345, 3, 12340}, {12355, 3, 12360},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raw(c.units).round(c.decimals).raw(), c.expected) << c.units << " to " << c.decimals;
}

TEST(Currency, ArithmeticIsExactAndProductsRoundHalfToEven)
{
    EXPECT_EQ(raw(10001) + raw(9999), Currency::fromInt(2));
    EXPECT_EQ(raw(5) - raw(7), raw(-2));
    EXPECT_EQ(Currency::fromDouble(12.5) * 3, Currency::fromDouble(37.5));
    EXPECT_EQ(3 * Currency::fromDouble(12.5), Currency::fromDouble(37.5));
    // 0.0005 * 0.5 = 0.00025 -> 0.0002 ; 0.0015 * 0.5 = 0.00075 -> 0.0008
    EXPECT_EQ(raw(5) * Currency::fromDouble(0.5), raw(2));
    EXPECT_EQ(raw(15) * Currency::fromDouble(0.5), raw(8));
    EXPECT_EQ(raw(5) * 0.5, raw(2));
    EXPECT_EQ(raw(15) * 0.5, raw(8));
    EXPECT_EQ(Currency::fromInt(100) * 1.2, Currency::fromInt(120));
    EXPECT_EQ(Currency::fromInt(10) / 3, raw(33333));
    EXPECT_EQ(Currency::fromInt(120) / Currency::fromDouble(1.2), Currency::fromInt(100));
    EXPECT_EQ(raw(5) / 2, raw(2));
    EXPECT_EQ(raw(15) / 2, raw(8));
    EXPECT_EQ(Currency::fromInt(1) / 8.0, raw(1250));
    EXPECT_EQ(Currency::fromInt(120) / 1.2, Currency::fromInt(100));
    // A result far below half a unit is zero, not an error.
    EXPECT_EQ(raw(3) * 1e-30, Currency());
    EXPECT_EQ(Currency::fromInt(5) / 1e30, Currency());
    EXPECT_EQ(raw(12345) * 1.1, raw(13580)); // 13579.5 -> even
}

TEST(Currency, OverflowAndDivisionByZeroRaise)
{
    const Currency max = raw(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max + raw(1), ECurrencyError);
    EXPECT_THROW(raw(std::numeric_limits<qint64>::min()) - raw(1), ECurrencyError);
    EXPECT_THROW(max * 2, ECurrencyError);
    // The smallest count has no positive counterpart in 64 bits, so negation overflows too.
    EXPECT_THROW(-raw(std::numeric_limits<qint64>::min()), ECurrencyError);
    EXPECT_THROW(Currency::fromInt(1) / 0, ECurrencyError);
    EXPECT_THROW(Currency::fromInt(1) / Currency(), ECurrencyError);
    EXPECT_THROW(Currency::fromInt(1) / 0.0, ECurrencyError);
}

TEST(Currency, ComparesByValue)
{
    EXPECT_LT(raw(-1), raw(0));
    EXPECT_GT(Currency::fromInt(2), Currency::fromDouble(1.9999));
    // As doubles, 0.1 + 0.2 differs from 0.3; as units it is 1000 + 2000 = 3000.
    EXPECT_EQ(Currency::fromDouble(0.1) + Currency::fromDouble(0.2), Currency::fromDouble(0.3));
}

TEST(Currency, FormatsTheGermanWay)
{
    using S = Currency::Symbol;
    using G = Currency::Grouping;
    // 999.9 shown without decimals carries to 1000, so the grouping dot has to be placed after
    // rounding. The smallest count cannot be negated in 64 bits, so its digits must come out
    // without that step.
    struct Case
    {
        qint64 units;
        int decimals;
        S symbol;
        G grouping;
        const char16_t* expected;
    } cases[] = {
        {12345000, 2, S::Euro, G::Thousands, u"1.234,50 €"},
        {12345000, 2, S::None, G::Thousands, u"1.234,50"},
        {12345000, 2, S::None, G::None, u"1234,50"},
        {-7500, 2, S::Euro, G::Thousands, u"-0,75 €"},
        {12345678901230000, 2, S::None, G::Thousands, u"1.234.567.890.123,00"},
        {1234, 4, S::None, G::None, u"0,1234"},
        {1250, 2, S::None, G::None, u"0,13"}, // shown amounts round half away from zero
        {-1250, 2, S::None, G::None, u"-0,13"},
        {-40, 2, S::None, G::None, u"0,00"}, // no "-0,00"
        {9999000, 0, S::Euro, G::Thousands, u"1.000 €"},
        {0, 2, S::Euro, G::Thousands, u"0,00 €"},
        {std::numeric_limits<qint64>::min(), 4, S::None, G::None, u"-922337203685477,5808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raw(c.units).format(c.decimals, c.symbol, c.grouping), QString::fromUtf16(c.expected))
            << c.units;
    EXPECT_EQ(Currency::fromDouble(1234.5).toString(), QStringLiteral("1.234,50 €"));
}

TEST(Currency, ParsesGermanAmountTexts)
{
    // A dot only groups thousands, so 12.500 is twelve thousand five hundred. Digits past the
    // fourth decimal still count for the tie: 0,00125 goes down to 12 units, 0,001250001 is past
    // the half and gives 13.
    struct Case
    {
        const char16_t* text;
        qint64 units;
    } cases[] = {
        {u"1.234,50 €", 12345000},
        {u"1234,5", 12345000},
        {u"€ 12,00", 120000},
        {u"-0,75 €", -7500},
        {u"- 3", -30000},
        {u"+3", 30000},
        {u"-€ 3", -30000},
        {u"12.500", 125000000},
        {u"0,00125", 12},
        {u"0,00135", 14},
        {u"0,001250001", 13},
        {u"-0,00125", -12},
        {u",5", 5000},
        {u"5,", 50000},
        {u"  7  ", 70000},
        {u"1.000.000,01", 10000000100},
        {u"922337203685477,5807", std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Currency::parse(text).raw(), c.units) << text.toStdString();
    }
}

TEST(Currency, RejectsTextsThatAreNoAmount)
{
    // 12.5 and 1.2345 fail because a dot must be followed by groups of three digits; the last text
    // is one unit above the largest amount.
    const char16_t* bad[] = {u"",      u" ",      u"abc",   u"12.5",   u"1.23,4",
                             u"1,2,3", u"1.2345", u"12 34", u"€",      u"--3",
                             u"3-",    u"1e3",    u".500",  u"1..000", u"922337203685477,5808"};
    for (const char16_t* b : bad) {
        const QString text = QString::fromUtf16(b);
        EXPECT_THROW(Currency::parse(text), ECurrencyError) << text.toStdString();
        // Starts at 1 so that a failed tryParse that writes zero or a partial amount would show.
        Currency untouched = Currency::fromInt(1);
        EXPECT_FALSE(Currency::tryParse(text, &untouched));
        EXPECT_EQ(untouched, Currency::fromInt(1));
    }
    try {
        Currency::parse(QStringLiteral("12.5"));
    } catch (const ECurrencyError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("„12.5“ ist kein gültiger Betrag."));
    }
}

TEST(Currency, TravelsInAVariant)
{
    const QVariant v = QVariant::fromValue(Currency::fromDouble(2.5));
    // value() would give a default amount when the type does not match, so the type is checked
    // first.
    ASSERT_TRUE(v.canConvert<Currency>());
    EXPECT_EQ(v.value<Currency>(), Currency::fromDouble(2.5));
}

} // namespace
