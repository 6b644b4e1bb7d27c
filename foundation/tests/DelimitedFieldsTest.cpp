/*
 * Checks routines that treat a string as a numbered list, either of fields ended by a separator or
 * of fixed character positions. Fields and positions count from 1. The cases cover reading,
 * writing, overlaying and merging, with the stress on what happens at the end of the text and for
 * numbers outside it.
 */
#include "foundation/texts/DelimitedFields.h"

#include <gtest/gtest.h>

namespace {

const QChar kPlus(u'+');
// A separator of 0 switches to fixed positions. Reading then returns the rest of the text from
// position n, so field 2 of "abc" is "bc", while writing replaces a single character.
const QChar kFixed(0);

TEST(DelimitedFields, GetField)
{
    // Numbers below 1 or beyond the last field give an empty text, the same result as a field that
    // is empty. Blanks are kept.
    struct Case
    {
        const char* text;
        QChar separator;
        int n;
        const char* expected;
    } cases[] = {
        {"a+b+c", kPlus, 1, "a"}, {"a+b+c", kPlus, 2, "b"}, {"a+b+c", kPlus, 3, "c"},
        {"a+b+c", kPlus, 4, ""},  {"a+b+c", kPlus, 0, ""},  {"a+b+c", kPlus, -1, ""},
        {"a++c", kPlus, 2, ""},   {"a+b+", kPlus, 3, ""},   {"abc", kFixed, 2, "bc"},
        {"abc", kFixed, 4, ""},   {"", kPlus, 1, ""},       {" a + b ", kPlus, 2, " b "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(s(c.text), c.separator, c.n), s(c.expected)) << c.text << " field " << c.n;
}

TEST(DelimitedFields, SetFieldAlwaysEndsTheWrittenFieldWithASeparator)
{
    // Missing fields are filled in: writing field 3 of "a" gives "a++X+". With fixed positions the
    // gap is filled with blanks, and an empty value changes nothing.
    struct Case
    {
        const char* text;
        const char* value;
        QChar separator;
        int n;
        const char* expected;
    } cases[] = {
        {"a+b+c", "X", kPlus, 2, "a+X+c"}, {"a+b+c", "X", kPlus, 3, "a+b+X+"},
        {"a+b+c", "X", kPlus, 0, "a+b+c"}, {"", "X", kPlus, 2, "+X+"},
        {"a", "X", kPlus, 3, "a++X+"},     {"a+b+c", "X", kPlus, 1, "X+b+c"},
        {"a+b+c+", "", kPlus, 2, "a++c+"}, {"ab", "X", kFixed, 4, "ab X"},
        {"abcd", "XY", kFixed, 2, "aXcd"}, {"ab", "", kFixed, 4, "ab"},
        {"ab", "X", kFixed, 0, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetField(s(c.text), s(c.value), c.separator, c.n), s(c.expected))
            << c.text << " field " << c.n;
}

TEST(DelimitedFields, SetFieldThenGetFieldReadsTheValueBack)
{
    QString list;
    // Going down from December makes the first write create eleven empty fields, which the later
    // ones fill. Twelve values of four digits, each with its separator, make 60 characters.
    for (int month = 12; month >= 1; --month)
        list = SetField(list, QStringLiteral("%1").arg(month * 100 + 15, 4, 10, QChar(u'0')), kPlus, month);
    EXPECT_EQ(list.size(), 60);
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(GetField(list, kPlus, month).toInt(), month * 100 + 15);
}

TEST(DelimitedFields, CharacterPositions)
{
    EXPECT_EQ(GetCharAt(s("abc"), 2), s("b"));
    EXPECT_EQ(GetCharAt(s("abc"), 4), QString());
    EXPECT_EQ(GetCharAt(s("abc"), 0), QString());
    // Writing at the last position or beyond leaves a blank behind the new character, so the text
    // grows; position 1 shows that a write further inside does not.
    EXPECT_EQ(SetCharAt(s("abc"), u'X', 3), s("abX "));
    EXPECT_EQ(SetCharAt(s("abc"), u'X', 5), s("abc X "));
    EXPECT_EQ(SetCharAt(s("abc"), u'X', 1), s("Xbc"));
    EXPECT_EQ(SetCharAt(s("abc"), u'X', 0), s("abc"));
}

// A December mark keeps a twelve-character month string at twelve characters.
TEST(DelimitedFields, AMonthMarkKeepsTheMonthStringWithinItsColumn)
{
    struct Case
    {
        const char* text;
        int monat;
        const char* expected;
    };
    for (const Case& c :
         {Case{"FFFFFFFFFFFF", 12, "FFFFFFFFFFFX"}, Case{"FFFFFFFFFFFF", 1, "XFFFFFFFFFFF"},
          Case{"", 12, "           X"}, Case{"AB", 3, "ABX"}, Case{"AB", 5, "AB  X"}, Case{"AB", 0, "AB"}})
        EXPECT_EQ(SetMonatsZeichen(s(c.text), u'X', c.monat), s(c.expected)) << c.text << " " << c.monat;
}

TEST(DelimitedFields, OverlayTextTakesNonBlankOverlayCharacters)
{
    // A blank in the overlay keeps the character below it. The result has the length of the first
    // text, so extra overlay characters are dropped.
    EXPECT_EQ(OverlayText(s("FFFF"), s(" T S")), s("FTFS"));
    EXPECT_EQ(OverlayText(s("FF"), s(" TSSS")), s("FT"));
    EXPECT_EQ(OverlayText(s("FFFF"), s("T")), s("TFFF"));
}

TEST(DelimitedFields, MergeFieldsTakesNonEmptySourceFields)
{
    EXPECT_EQ(MergeFields(s("a+b+c+"), s("+Y++"), kPlus, 1, 3), s("a+Y+c+"));
    // The range includes both ends. Field 1 lies outside it and stays "a" although the source has
    // "X" there.
    EXPECT_EQ(MergeFields(s("a+b+c+"), s("X+Y+Z+"), kPlus, 2, 3), s("a+Y+Z+"));
}

TEST(DelimitedFields, MergeFieldsMaskedSkipsBlankMaskPositionsButNeverTheLast)
{
    QString source;
    for (int i = 1; i <= 12; ++i)
        source = SetField(source, QString::number(i), kPlus, i);
    const QString merged = MergeFieldsMasked(QString(), source, QString(12, u' '), kPlus, 1, 12);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(GetField(merged, kPlus, i), QString()) << i;
    EXPECT_EQ(GetField(merged, kPlus, 12), s("12"));

    const QString mask = s("X X         ");
    const QString partly = MergeFieldsMasked(QString(), source, mask, kPlus, 1, 4);
    // Field 4 ends this range, but its mask position is blank and it is not copied. The exception
    // seen for field 12 is thus not tied to the end of the range.
    EXPECT_EQ(partly, s("1++3+"));
}

} // namespace
