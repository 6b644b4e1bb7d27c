/*
 * Pins down how numbers, dates and times are turned into German text and read back. Most tests are
 * tables of input and expected text for one conversion. Two work differently: the fifteen-digit
 * test compares FloatToStr with Qt's own rounding over thousands of generated values, and the test
 * of two-digit years derives its expectations from today's date. The parsers report failure
 * through their return value and deliver the result through a pointer.
 */
#include "platform/data/GermanFormat.h"

#include <QDate>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

using namespace data;

TEST(GermanFormat, FormatFloatFollowsThePatternLanguage)
{
    // Semicolons separate the patterns for positive, negative and zero values. The negative
    // pattern supplies its own sign, hence (3,50) without a minus. The value 0.001 rounds to zero
    // at two decimals and therefore takes the third pattern. Grouping follows rounding, so 999.5
    // becomes "1.000". As a double, 1.005 lies slightly below the written number, and rounding its
    // exact binary value would give 1,00.
    struct Case
    {
        const char* format;
        double value;
        const char16_t* expected;
    } cases[] = {
        {"#,##0.00", 1234.5, u"1.234,50"},
        {"#,##0.00", -1234567.891, u"-1.234.567,89"},
        {"0.00", 1.005, u"1,01"}, // the half as written, rounded away from zero
        {"0.00", 0.125, u"0,13"},
        {"0.##", 5, u"5"},
        {"0.##", 5.1, u"5,1"},
        {"#.##", 0.5, u",5"},
        {"000", 7, u"007"},
        {"0.00 \"€\"", 12.5, u"12,50 €"},
        {"0 %", 20, u"20 %"},
        {"0.00;(0.00)", -3.5, u"(3,50)"},
        {"0.00;-0.00;\"null\"", 0.001, u"null"},
        {"0.0000", 10.00833333, u"10,0083"},
        {"0.00E+00", 12345, u"1,23E+04"},
        {"#,##0", 999.5, u"1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf16(c.expected))
            << c.format;
}

TEST(GermanFormat, FloatTextsUseTheDecimalComma)
{
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(FloatToStr(-0.001), QStringLiteral("-0,001"));
    EXPECT_EQ(FloatToStr(100), QStringLiteral("100"));
    // The sum is 0.30000000000000004 as a double; cutting to 15 significant digits removes the
    // tail.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(FloatToStr(1.5e20), QStringLiteral("1,5E20"));
    EXPECT_EQ(FloatToStrFixed(1234.5, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(FloatToStrCurrency(1234.5), QString::fromUtf16(u"1.234,50 €"));
    EXPECT_EQ(FloatToStrCurrency(-0.754), QString::fromUtf16(u"-0,75 €"));
}

// The text of a double carries its value rounded to 15 significant digits (the exact rounding of
// QByteArray::number is the oracle), for the short values of amounts and quantities as well as for
// values whose shortest form is longer.
TEST(GermanFormat, FloatTextsCarryTheValueRoundedToFifteenDigits)
{
    QList<double> values{0.1 + 0.2,
                         1.005,
                         2.675,
                         100000000000000.5,
                         123456789012345.6,
                         999999999999999.9,
                         0.000123456789012345,
                         1.0 / 3,
                         2.0 / 3,
                         1e15 - 1,
                         0.001,
                         9.9999999999999995};
    // A fixed start value makes the sequence the same on each run, so a failure can be repeated.
    // It must not be zero, because the shifts and XORs below would then yield nothing but zeros.
    quint64 state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        const double scale[] = {1, 10, 100, 1000, 10000, 1e6};
        values << double(next() % 100000000) / scale[next() % 6]; // decimals as amounts have them
        double raw = 0;
        quint64 bits = next();
        // Copying the bytes turns random bits into a double without breaking the aliasing rules.
        // Some patterns are infinite or NaN, which the next check drops along with magnitudes
        // outside 0.001 to 1e15.
        std::memcpy(&raw, &bits, sizeof raw);
        const double magnitude = std::fabs(raw);
        if (std::isfinite(raw) && magnitude >= 1e-3 && magnitude < 1e15) values << raw;
    }
    for (const double v : values) {
        // One digit before the point and 14 after it make the 15 significant digits.
        const QByteArray exact = QByteArray::number(std::fabs(v), 'e', 14); // "d.dddddddddddddde+XX"
        QByteArray expected = exact.left(exact.indexOf('e')).replace(".", "");
        while (expected.endsWith('0'))
            expected.chop(1);
        // The position of the decimal point counted in digits: 12.5 is "1.25…e+01", so the digits
        // are "125" and the point comes after 2 of them.
        const int point = exact.mid(exact.indexOf('e') + 1).toInt() + 1;
        // Rounding can push a value out of the range compared here: 999999999999999.9 becomes
        // 1e15, whose point lies at 16, and is skipped.
        if (point > 15 || point < -3) continue;
        const QString text = FloatToStr(v);
        ASSERT_EQ(text.startsWith(u'-'), v < 0) << text.toStdString();
        QString digits = text;
        digits.remove(u'-');
        const qsizetype comma = digits.indexOf(u',');
        // Has to be counted before the comma and the zeros are removed, since the comparison of
        // the digits destroys this information.
        const qsizetype integerDigits = comma < 0 ? digits.size() : comma;
        digits.remove(u',');
        // The expected digits start at the first one that is not zero, so 0,00123 must shrink to
        // "123". For the value zero both sides end up empty and still match.
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        while (digits.endsWith(u'0'))
            digits.chop(1);
        ASSERT_EQ(digits.toLatin1(), expected)
            << qPrintable(QString::number(v, 'g', 17)) << " " << text.toStdString();
        // Below one the text shows a single "0" before the comma while point is zero or negative,
        // so the two agree only from 1 upwards.
        if (point >= 1) {
            ASSERT_EQ(integerDigits, point) << text.toStdString();
        }
    }
}

TEST(GermanFormat, DateTextsAreDayMonthAndFourDigitYear)
{
    // An invalid date gives an empty text, and a year below 1000 is filled up to four digits.
    const struct
    {
        QDate date;
        const char* expected;
    } cases[] = {
        {QDate(2024, 3, 1), "01.03.2024"},
        {QDate(1999, 12, 31), "31.12.1999"},
        {QDate(999, 1, 9), "09.01.0999"},
        {QDate(9999, 12, 31), "31.12.9999"},
        {QDate(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateToStr(c.date), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_EQ(TimeToStr(QTime(7, 5, 3)), QStringLiteral("07:05:03"));
}

TEST(GermanFormat, FormatDateTimeKnowsDelphiTokensAndAustrianNames)
{
    // Day, month, minute and second have one digit each, so the table shows which tokens pad with
    // a zero. The token mm means the month in "dd.mm.yyyy" but the minutes after hh. A slash
    // stands for the date separator and comes out as a point, and am/pm turns hour 14 into 2.
    const QDateTime dt(QDate(2024, 1, 8), QTime(14, 5, 9));
    struct Case
    {
        const char* format;
        const char16_t* expected;
    } cases[] = {
        {"dd.mm.yyyy", u"08.01.2024"}, {"dd.mm.yy", u"08.01.24"},
        {"d.m.yyyy", u"8.1.2024"},     {"hh:nn", u"14:05"},
        {"hh:mm:ss", u"14:05:09"},     {"dddd, dd. MMMM yyyy", u"Montag, 08. Jänner 2024"},
        {"ddd d. mmm", u"Mo 8. Jän"},  {"dd/mm/yyyy", u"08.01.2024"},
        {"'KW' dd", u"KW 08"},         {"c", u"08.01.2024 14:05:09"},
        {"h:nn am/pm", u"2:05 pm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), dt), QString::fromUtf16(c.expected))
            << c.format;
}

TEST(GermanFormat, DateTimeTextOmitsMidnight)
{
    // Only a time of exactly 00:00 is left out; any other is written with its seconds, even if
    // these are zero.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 12), QTime(0, 0))), QStringLiteral("12.03.2024"));
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 12), QTime(14, 30))),
              QStringLiteral("12.03.2024 14:30:00"));
}

TEST(GermanFormat, ParsingAcceptsGermanTextsOnly)
{
    double d = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1.234,56"), &d));
    EXPECT_DOUBLE_EQ(d, 1234.56);
    EXPECT_TRUE(TryStrToFloat(QString::fromUtf16(u" 12,5 € "), &d));
    EXPECT_DOUBLE_EQ(d, 12.5);
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("-,5"), &d));
    EXPECT_DOUBLE_EQ(d, -0.5);
    // The point separates thousands and needs three digits after it, so "12.5" is refused rather
    // than read as 125 or 12,5.
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("12.5"), &d));
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("abc"), &d));
    EXPECT_FALSE(TryStrToFloat(QString(), &d));

    qint64 i = 0;
    EXPECT_TRUE(TryStrToInt64(QStringLiteral(" 42 "), &i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("4,2"), &i));

    QDateTime dt;
    EXPECT_TRUE(TryStrToDateTime(QStringLiteral("12.03.2024 14:30"), &dt));
    EXPECT_EQ(dt, QDateTime(QDate(2024, 3, 12), QTime(14, 30)));
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("31.02.2024"), &dt));
    QDate date;
    // The short year goes through the window tested below; 24 means 2024 as long as that window
    // starts no later than 2024.
    EXPECT_TRUE(TryStrToDate(QStringLiteral("1.2.24"), &date));
    EXPECT_EQ(date, QDate(2024, 2, 1));
}

TEST(GermanFormat, TwoDigitYearsLieInTheWindowAroundThisYear)
{
    const int thisYear = QDate::currentDate().year();
    // The window covers the 100 years from this one on. If today lay in 2025, it would start at
    // 1985: "85" gives 1985, while "84" lies just before the start and moves to 2084. Both texts
    // are padded to two digits, so a year such as 2005 is typed as "05".
    const int threshold = thisYear - 40;
    QDate d;
    const int yyOfThreshold = threshold % 100;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("1.1.%1").arg(yyOfThreshold, 2, 10, QChar(u'0')), &d));
    EXPECT_EQ(d.year(), threshold);
    ASSERT_TRUE(TryStrToDate(QStringLiteral("1.1.%1").arg((threshold - 1) % 100, 2, 10, QChar(u'0')), &d));
    EXPECT_EQ(d.year(), threshold - 1 + 100);
}
