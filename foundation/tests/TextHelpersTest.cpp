/*
 * Pins the text, number, date and colour helpers by literal input and expected output, often in
 * tables whose rows are streamed into the failure message. Text positions count from 1, and
 * decimals are usually read and written with a comma. A helper that finds nothing answers with an
 * empty text, 0, -1 or an invalid variant, and which of these applies differs from function to
 * function. Several helpers take the position by reference and move it on, so that successive
 * calls walk through one text. The last test fills a template with texts from a lookup function.
 */
#include "foundation/texts/TextHelpers.h"

#include "foundation/data/FieldTemplate.h"
#include "foundation/errors/EConvertError.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- character and text tests

TEST(TextHelpers, CharacterClassTests)
{
    EXPECT_TRUE(IsAlphaNumText(s("Ab12")));
    EXPECT_FALSE(IsAlphaNumText(s("Ab 12")));
    // An empty text fails the class test, here and for IsNumericText; it does not pass for lack of
    // a wrong character.
    EXPECT_FALSE(IsAlphaNumText(QString()));
    EXPECT_TRUE(IsAlphaText(s("Abc")));
    EXPECT_FALSE(IsAlphaText(s("Müller"))); // only ASCII letters
    EXPECT_TRUE(IsNumericText(s("0123")));
    EXPECT_FALSE(IsNumericText(s("12,5")));
    EXPECT_FALSE(IsNumericText(QString()));
    EXPECT_EQ(FirstChar(s("xyz")), s("x"));
    EXPECT_EQ(FirstChar(QString()), QString());
    EXPECT_EQ(FirstCharCode(s("A")), 65);
    // The code is the one of the Windows-1252 code page, not Unicode: the euro sign is U+20AC but
    // gives 0x80, while Ü is DC in both.
    EXPECT_EQ(FirstCharCode(s("€")), 0x80);
    EXPECT_EQ(FirstCharCode(s("Ü")), 0xDC);
    EXPECT_EQ(FirstCharCode(QString()), 0);
    EXPECT_EQ(IfThenText(true, s("a"), s("b")), s("a"));
    EXPECT_EQ(CountChar(s("a+b++c"), u'+'), 3);
}

TEST(TextHelpers, PositionsOfCharacters)
{
    // Blanks and line ends are skipped from the given position on. Reaching the end, or starting
    // behind it, gives the null character.
    EXPECT_EQ(GetNextNonBlankChar(s(" \r\n x"), 1), QChar(u'x'));
    EXPECT_EQ(GetNextNonBlankChar(s("ab  "), 3), QChar(0));
    EXPECT_EQ(GetNextNonBlankChar(s("ab"), 5), QChar(0));
    // With false the minus sign already counts as the start of a number, with true it is passed
    // over and the digit at 4 is found. A comma counts as well.
    EXPECT_EQ(FindFirstNumberChar(s("ab-12"), false), 3);
    EXPECT_EQ(FindFirstNumberChar(s("ab-12"), true), 4);
    EXPECT_EQ(FindFirstNumberChar(s("ab,"), true), 3);
    EXPECT_EQ(FindFirstNumberChar(s("abc"), false), -1);
    // An empty text gives 0, a text without a hit gives -1, so a caller has to expect both.
    EXPECT_EQ(FindFirstNumberChar(QString(), false), 0);
    EXPECT_EQ(FindFirstNonDigit(s("12a")), 3);
    EXPECT_EQ(FindFirstNonDigit(s("123")), -1);
    EXPECT_EQ(FindFirstNonDigit(QString()), 0);
}

// ---------------------------------------------------------------- searching and splitting

TEST(TextHelpers, FindTextFrom)
{
    // A miss gives the start position minus 1, here 2 - 1 = 1. Only a result not below the start
    // is a hit.
    EXPECT_EQ(FindTextFrom(s("x"), s("abc"), 2), 1);
    EXPECT_EQ(FindTextFrom(s("c"), s("abc"), 2), 3);
    EXPECT_EQ(FindTextFrom(s("a"), s("abca"), 2), 4);
    EXPECT_EQ(FindTextFrom(s("a"), s("abc"), 1), 1);
}

TEST(TextHelpers, GetNextPartStopsOnTheSeparator)
{
    const QString text = s("ab;cd;ef");
    int position = 1;
    EXPECT_EQ(GetNextPart(s(";"), text, position), s("ab"));
    EXPECT_EQ(position, 3);
    // The position is left on the separator itself, so the caller has to step over it before the
    // next call.
    position += 1;
    EXPECT_EQ(GetNextPart(s(";"), text, position), s("cd"));
    EXPECT_EQ(position, 6);
    position += 1;
    // No separator follows "ef", so the last part is not returned and the caller has to fetch the
    // rest of the text itself.
    EXPECT_EQ(GetNextPart(s(";"), text, position), QString());
    EXPECT_EQ(position, 6); // no separator follows: position - 1
}

TEST(TextHelpers, GetTextBetween)
{
    // An empty start marker gives an empty result even though the end marker is there.
    struct Case
    {
        const char* start;
        const char* end;
        const char* text;
        const char* expected;
    } cases[] = {
        {"<", ">", "a<bc>d", "bc"}, {"<", ">", "a<bc", ""}, // no end marker
        {"[[", "]", "xy]z]", "y"}, // no start marker: the copy begins at position 2 (its length)
        {"<", ">", "a>b<c>", "c"}, // the end marker is searched behind the start
        {"", ">", "ab>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTextBetween(s(c.start), s(c.end), s(c.text)), s(c.expected)) << c.text;
}

TEST(TextHelpers, SplitTextAtTheFirstSeparator)
{
    QString before = s("old"), after = s("old");
    EXPECT_TRUE(SplitText(s("a=b=c"), s("="), before, after));
    EXPECT_EQ(before, s("a"));
    EXPECT_EQ(after, s("b=c"));
    // A miss clears both outputs, which still hold "a" and "b=c" from the call before; the unsplit
    // text is not handed back.
    EXPECT_FALSE(SplitText(s("abc"), s("="), before, after));
    EXPECT_EQ(before, QString());
    EXPECT_EQ(after, QString());
}

TEST(TextHelpers, ReadTokenAndSplitToList)
{
    int position = 1;
    EXPECT_EQ(ReadToken(s(" a ; b"), u';', position), s("a"));
    // Unlike GetNextPart, this helper steps over the separator: it sits at 4, so reading goes on
    // at 5. After the last token the position is 7, one behind the six characters.
    EXPECT_EQ(position, 5);
    EXPECT_EQ(ReadToken(s(" a ; b"), u';', position), s("b"));
    EXPECT_EQ(position, 7);

    // A separator closes a part and does not open a new one at the end: "a; b ;" gives two parts
    // and ";" one empty part. Empty parts in between are kept.
    struct Case
    {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"a;;b", {s("a"), s(""), s("b")}},
        {"a; b ;", {s("a"), s("b")}},
        {";", {s("")}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The parts are appended, so the entry already in the list must survive.
        QStringList list{s("kept")};
        SplitToList(list, s(c.text), u';');
        EXPECT_EQ(list, QStringList{s("kept")} + c.expected) << c.text;
    }
}

TEST(TextHelpers, SplitOutsideQuotes)
{
    QStringList list{s("old")};
    // The list is replaced here, not extended. A separator inside quotes does not split, and the
    // quotes stay in the part.
    SplitOutsideQuotes(s("a,'b,c',,d,"), u',', list, false);
    EXPECT_EQ(list, (QStringList{s("a"), s("'b,c'"), s("d")}));
    // The flag keeps the empty part between the two commas, but the trailing comma still adds
    // none.
    SplitOutsideQuotes(s("a,'b,c',,d,"), u',', list, true);
    EXPECT_EQ(list, (QStringList{s("a"), s("'b,c'"), s(""), s("d")}));
    // The bar splits as well, although only the comma is given as separator.
    SplitOutsideQuotes(s("a|b,c"), u',', list, false);
    EXPECT_EQ(list, (QStringList{s("a"), s("b"), s("c")}));
}

TEST(TextHelpers, SplitFieldReference)
{
    QString table, field;
    SplitFieldReference(s("[TAKunde.\"NAME1\"]"), table, field);
    EXPECT_EQ(table, s("TAKunde"));
    EXPECT_EQ(field, s("NAME1"));
}

TEST(TextHelpers, GetBracketContent)
{
    // Of two groups in a row the last one counts. Brackets of another kind nested inside stay in
    // the result, and an unclosed or reversed pair gives nothing.
    EXPECT_EQ(GetBracketContent(s("f(a) g(b)")), s("b"));
    EXPECT_EQ(GetBracketContent(s("x{y}")), s("y"));
    EXPECT_EQ(GetBracketContent(s("(a")), QString());
    EXPECT_EQ(GetBracketContent(s("f(a[b]c)")), s("a[b]c"));
    EXPECT_EQ(GetBracketContent(s("a)b(")), QString());
}

TEST(TextHelpers, GetRtfGroup)
{
    const QString rtf = s("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}{\\colortbl;}}");
    int position = 1;
    EXPECT_EQ(GetRtfGroup(rtf, s("fonttbl"), position), s("{\\f0 Arial;}{\\f1 Times;}"));
    EXPECT_EQ(rtf[position - 1], QChar(u'}'));
    // The position ends on the closing brace of the group found, not behind it.
    EXPECT_EQ(position, rtf.indexOf(s("}{\\colortbl")) + 1);

    position = 1;
    EXPECT_EQ(GetRtfGroup(s("{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}"), s("fonttbl"), position),
              s("{\\f0 Arial;}{\\f1 Times;}"));
    // The opening with its keyword takes 9 characters and the two fonts 12 each, which makes 33,
    // so the closing brace is at 34.
    EXPECT_EQ(position, 34);

    position = 1;
    // A miss sets the position to -1, so it has to be set again before the next search.
    EXPECT_EQ(GetRtfGroup(rtf, s("stylesheet"), position), QString());
    EXPECT_EQ(position, -1);
    position = 1;
    EXPECT_EQ(GetRtfGroup(s("{\\fonttbl{\\f0 Arial;}"), s("fonttbl"), position), QString()); // unclosed
    EXPECT_EQ(position, -1);
    position = 7;
    // An empty keyword is no search at all and leaves the position as it was.
    EXPECT_EQ(GetRtfGroup(rtf, QString(), position), QString());
    EXPECT_EQ(position, 7);
    position = 20; // searching starts at the position
    EXPECT_EQ(GetRtfGroup(rtf, s("fonttbl"), position), QString());
    EXPECT_EQ(position, -1);
}

TEST(TextHelpers, ReadBraceGroup)
{
    // The position ends one behind the closing brace: in "ab{c{d}e}f" the group runs from 3 to 9,
    // so 10 follows. Starting at 2 in "{a}{b}" skips the rest of the first group. Without an
    // opening brace the group is emptied and the position stays.
    struct Case
    {
        const char* text;
        int from;
        const char* group;
        int after;
    } const cases[] = {
        {"ab{c{d}e}f", 1, "{c{d}e}", 10},
        {"{a}{b}", 2, "{b}", 7},
        {"x{a\\{b}c}", 1, "{a\\{b}c}", 10}, // the escaped brace counts like any other
        {"x{a{b}", 1, "{a{b}", 7},          // unbalanced: up to the end
        {"no group", 3, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int position = c.from;
        QString group = s("old");
        ReadBraceGroup(s(c.text), position, group);
        EXPECT_EQ(group, s(c.group));
        EXPECT_EQ(position, c.after);
    }
}

TEST(TextHelpers, GetEnclosingGroupAndPropValue)
{
    const QString info =
        s("{\\rtf1{\\info{\\title T}}{\\*\\userprops {\\propname Autor}\\proptype30{\\staticval Max}"
          "{\\propname Erforderliche Version}\\proptype30{\\staticval  3.9 }}\\pard x}");
    QString group;
    // Two levels up from the keyword: the first brace opens the property name, the second the
    // whole userprops group.
    GetEnclosingGroup(s("\\propname Erforderliche Version"), info, 2, group);
    EXPECT_TRUE(group.startsWith(s("{\\*\\userprops ")));
    EXPECT_TRUE(group.endsWith(s(" 3.9 }}")));
    QString value = s("old");
    // One blank behind the marker belongs to the marker. The text has two there, so the second
    // stays in the value.
    GetPropValue(group, s("Erforderliche Version"), s("\\staticval"), value);
    EXPECT_EQ(value, s(" 3.9 ")); // the caller trims
    GetPropValue(group, s("Autor"), s("\\staticval"), value);
    EXPECT_EQ(value, s("Max"));
    // An unknown property leaves the value untouched, so the caller can preset a default.
    // GetEnclosingGroup, in contrast, empties its output on a miss.
    value = s("kept");
    GetPropValue(group, s("Fehlt"), s("\\staticval"), value);
    EXPECT_EQ(value, s("kept"));

    GetEnclosingGroup(s("\\propname Fehlt"), info, 2, group);
    EXPECT_EQ(group, QString());
    // more levels than there are: the walk stops at the start and the first group of the text is read
    GetEnclosingGroup(s("\\title"), s("{\\info{\\title T}}"), 5, group);
    EXPECT_EQ(group, s("{\\info{\\title T}}"));
    // line breaks inside the value go
    GetPropValue(s("{\\propname A}{\\staticval 1\r\n.2}"), s("A"), s("\\staticval"), value);
    EXPECT_EQ(value, s("1.2"));
}

TEST(TextHelpers, IndexOfValue)
{
    const QStringList lines{s("1=Kehrung"), s("2=Messung"), s("ohne"), s("3=Messung")};
    // The result is a list index counted from 0, and the first of several equal values wins.
    EXPECT_EQ(IndexOfValue(lines, s("Messung")), 1);
    EXPECT_EQ(IndexOfValue(lines, s("messung")), -1);
    // A line without an equals sign counts as having an empty value, so "ohne" at index 2 is the
    // hit.
    EXPECT_EQ(IndexOfValue(lines, QString()), 2);
}

// ---------------------------------------------------------------- filtering and conversion of texts

TEST(TextHelpers, DigitFilters)
{
    // Only leading zeros are dropped, the one at the end stays. A text of nothing but zeros
    // becomes empty, not "0".
    EXPECT_EQ(GetSignificantDigits(s(" 00 12-30")), s("1230"));
    EXPECT_EQ(GetSignificantDigits(s("000")), QString());
    EXPECT_EQ(FilterDigits(s("A-12 b3")), s("123"));
    EXPECT_EQ(GetDigitsOnly(s("A-12 b3")), s("123"));
    EXPECT_EQ(RemoveDigits(s("A-12 b3")), s("A- b"));
    EXPECT_EQ(RemoveChar(s("a-b-c"), u'-'), s("abc"));
    EXPECT_EQ(RemoveSpaces(s(" a b ")), s("ab"));
    EXPECT_EQ(ReplaceChar(s("a.b.c"), u'.', u','), s("a,b,c"));
}

TEST(TextHelpers, ReduceToAlphaNum)
{
    EXPECT_EQ(ReduceToAlphaNum(s("--Ab  c--")), s("Ab c "));
    EXPECT_EQ(ReduceToAlphaNum(s("-Ab")), s(" Ab"));
    // Umlauts and ß count as letters here, unlike in IsAlphaText.
    EXPECT_EQ(ReduceToAlphaNum(s("Größe 3/4")), s("Größe 3 4"));
}

TEST(TextHelpers, LowerCaseWordTails)
{
    // Only the letters behind a word's first one are lowered; the first is left as it is, so "max"
    // gets no capital. Hyphen, dot, slash and semicolon start a new word.
    EXPECT_EQ(LowerCaseWordTails(s("MÜLLER-HANS max")), s("Müller-Hans max"));
    EXPECT_EQ(LowerCaseWordTails(s("ST.PÖLTEN/NÖ;WIEN")), s("St.Pölten/Nö;Wien"));
}

TEST(TextHelpers, MakeValidFileNameAndPath)
{
    EXPECT_EQ(MakeValidFileName(s("Müller: Rechnung 1/2 (neu)*.pdf")), s("Müller_ Rechnung 1_2 (neu)_.pdf"));
    // The path variant keeps the drive colon and the backslashes, but a forward slash is still
    // replaced.
    EXPECT_EQ(MakeValidFilePath(s("C:\\Temp\\a/b?.txt")), s("C:\\Temp\\a_b_.txt"));
}

TEST(TextHelpers, XmlEscapeReplacesTheAmpersandFirst)
{
    // If the ampersand came later, the "&lt;" made from "<" would turn into "&amp;lt;". Text that
    // is already escaped is escaped once more.
    EXPECT_EQ(XmlEscape(s("a&b <c> \"d\" 'e' &amp;")),
              s("a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos; &amp;amp;"));
    EXPECT_EQ(XmlEscape(QString()), QString());
}

TEST(TextHelpers, GetSearchWords)
{
    QStringList words{s("old")};
    GetSearchWords(s("Franz MÜLLER-Straße 12, Wien  Gasse é"), words);
    // The hyphen is dropped and joins its two halves into one word. The number and the é leave no
    // word behind, and the old list entry is gone.
    EXPECT_EQ(words, (QStringList{s("franz"), s("müllerstraße"), s("wien"), s("gasse")}));
}

TEST(TextHelpers, OemToAnsiText)
{
    // In the OEM code page 81 is ü and E1 is ß. The literal is split so that the e is not taken as
    // a hex digit.
    EXPECT_EQ(OemToAnsiText(QByteArray("M\x81ller Stra\xe1"
                                       "e")),
              s("Müller Straße"));
}

// ---------------------------------------------------------------- numbers and variants

TEST(TextHelpers, TryTextToInt)
{
    // A leading blank is accepted, a trailing one is not, and both "$" and "0x" introduce hex
    // digits. The smallest int is written as a subtraction because 2147483648 does not fit into an
    // int before the minus sign is applied.
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"42", true, 42},
        {"-7", true, -7},
        {" 12", true, 12},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"12 ", false, 0},
        {"", false, 0},
        {"1,5", false, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
    };
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_EQ(TryTextToInt(s(c.text), value), c.ok) << c.text;
        // The value is compared only on success; what a failed call leaves in it is not fixed
        // here.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(TextHelpers, StrToIntTrim)
{
    EXPECT_EQ(StrToIntTrim(s("  12  ")), 12);
    // Nothing but blanks counts as 0, while any other text that is not a number throws.
    EXPECT_EQ(StrToIntTrim(s("   ")), 0);
    EXPECT_THROW(StrToIntTrim(s("12a")), EConvertError);
    try {
        StrToIntTrim(s("x1"));
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), s("'x1' ist kein gültiger Integerwert"));
    }
}

TEST(TextHelpers, TryTextToFloatReadsTheDecimalComma)
{
    // A point is refused both as decimal sign and as thousands separator. Blanks are allowed on
    // both sides, unlike in TryTextToInt.
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12,5", true, 12.5}, {" -0,25 ", true, -0.25}, {"1,5E3", true, 1500}, {"3", true, 3},
        {"12.5", false, 0},   {"1.234,5", false, 0},    {"", false, 0},        {"abc", false, 0},
        {",5", true, 0.5},    {"1e", false, 0},         {"+2", true, 2},
    };
    for (const auto& c : cases) {
        // The start value 99 shows that a failed call sets the result to 0.
        double value = 99;
        EXPECT_EQ(TryTextToFloat(s(c.text), value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 0.0) << c.text;
    }
}

TEST(TextHelpers, LeadingNumbers)
{
    EXPECT_EQ(GetNumericPrefix(s("12,5 kg")), s("12,5"));
    // Blanks between the digits are skipped, so the 1 and the 2 join to "12" before the x ends the
    // prefix.
    EXPECT_EQ(GetNumericPrefix(s("1 2x3")), s("12"));
    EXPECT_DOUBLE_EQ(GetLeadingFloat(s("12,5 kg")), 12.5);
    EXPECT_DOUBLE_EQ(GetLeadingFloat(s("kg")), 0.0);
    // A decimal point makes the call throw; it does not stop at the 1.
    EXPECT_THROW(GetLeadingFloat(s("1.5 kg")), EConvertError);
    EXPECT_EQ(GetLeadingNumber(s("  12a")), QVariant(12));
    // The invalid variant tells "no number" apart from a real 0, which GetLeadingInt cannot do.
    EXPECT_FALSE(GetLeadingNumber(s("a12")).isValid());
    EXPECT_EQ(GetLeadingInt(s("7/2")), 7);
    EXPECT_EQ(GetLeadingInt(s("/2")), 0);
    EXPECT_EQ(GetTextAfterNumber(s("12a")), s("a"));
    EXPECT_EQ(GetTextAfterNumber(s("12")), QString());
    EXPECT_EQ(GetTextAfterNumber(QString()), QString());
    EXPECT_DOUBLE_EQ(PointTextToFloat(s("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(PointTextToFloat(s("12,5")), 12.5);
}

TEST(TextHelpers, RoundToCentsGoesHalfToEven)
{
    // The raw value counts ten-thousandths, so 1200 is 0.12. A tie goes to the even cent: 0.125
    // down to 0.12, 0.135 up to 0.14. 2.675 is held in binary slightly below the tie but still
    // counts as one and becomes 2.68.
    struct Case
    {
        double value;
        qint64 units;
    } cases[] = {
        {0.125, 1200},  {0.135, 1400},  {0.375, 3800},     {0.145, 1400},     {-0.125, -1200},
        {2.675, 26800}, {1.005, 10000}, {12.3449, 123400}, {99.995, 1000000}, {0.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToCents(c.value).raw(), c.units) << c.value;
}

TEST(TextHelpers, FormatAmount)
{
    EXPECT_EQ(FormatAmount(1234.5), s("1234,50"));
    // The amount is rounded to the even cent in the same way, so -0.125 gives 12 and not 13 cents.
    EXPECT_EQ(FormatAmount(-0.125), s("-0,12"));
    EXPECT_EQ(FormatAmount(0.135), s("0,14"));
    EXPECT_EQ(FormatAmount(0), s("0,00"));
}

TEST(TextHelpers, SameAmountAndMin)
{
    // Amounts count as equal while they differ by less than about a cent: 0.0099 passes, 0.0101
    // does not.
    EXPECT_TRUE(SameAmount(1.0, 1.0099));
    EXPECT_FALSE(SameAmount(1.0, 1.0101));
    EXPECT_EQ(MinOf3(3, -1, 2), -1);
}

TEST(TextHelpers, VersionToNumber)
{
    // The base is the factor between parts and the last argument their number; missing parts count
    // as 0. So "3.8" gives 3 * 10000 + 8 * 100 + 0 = 30800, and with two parts "3.8.1" gives 3 *
    // 100 + 8 = 308.
    EXPECT_EQ(VersionToNumber(s("3.8"), 100, 3), 30800);
    EXPECT_EQ(VersionToNumber(s("3.8.1"), 100, 2), 308);
    EXPECT_EQ(VersionToNumber(s("3"), 100, 3), 30000);
    EXPECT_EQ(VersionToNumber(s("3.8"), 100, 4), 3080000);
    EXPECT_THROW(VersionToNumber(s("3..1"), 100, 3), EConvertError);
    EXPECT_THROW(VersionToNumber(s("3.x"), 100, 2), EConvertError);
}

TEST(TextHelpers, VarToIntAndVarToFloat)
{
    EXPECT_EQ(VarToInt(QVariant()), 0);
    EXPECT_EQ(VarToInt(QVariant::fromValue(nullptr)), 0);
    EXPECT_EQ(VarToInt(QVariant(42)), 42);
    // Halves go to the even number for doubles, texts and currency alike: 2.5 gives 2, 3.5 gives 4
    // and 7.5 gives 8.
    EXPECT_EQ(VarToInt(QVariant(2.5)), 2);
    EXPECT_EQ(VarToInt(QVariant(3.5)), 4);
    EXPECT_EQ(VarToInt(QVariant(s("17"))), 17);
    EXPECT_EQ(VarToInt(QVariant(s("2,5"))), 2);
    EXPECT_EQ(VarToInt(QVariant::fromValue(Currency::fromDouble(7.5))), 8);
    EXPECT_THROW(VarToInt(QVariant(s("abc"))), EConvertError);

    EXPECT_DOUBLE_EQ(VarToFloat(QVariant()), 0.0);
    EXPECT_DOUBLE_EQ(VarToFloat(QVariant(QString())), 0.0);
    EXPECT_DOUBLE_EQ(VarToFloat(QVariant(s("12,5"))), 12.5);
    EXPECT_DOUBLE_EQ(VarToFloat(QVariant(7)), 7.0);
    EXPECT_DOUBLE_EQ(VarToFloat(QVariant::fromValue(Currency::fromDouble(1.25))), 1.25);
    // Dates become day counts starting from 30 December 1899, so 1 January 1900 is day 2.
    EXPECT_DOUBLE_EQ(VarToFloat(QVariant(QDate(1900, 1, 1))), 2.0);
    EXPECT_THROW(VarToFloat(QVariant(s("12.5"))), EConvertError);
}

TEST(TextHelpers, VariantArrays)
{
    const QVariant array = StringsToVarArray({s("a"), s("b"), s("c")});
    const QVariantList items = array.toList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].typeId(), QMetaType::QString);
    EXPECT_EQ(items[2].toString(), s("c"));

    QVariantList list{1, 2, 3, 4};
    // Both indexes count from 0, and the target is the index in the finished list: the 1 ends up
    // at index 2 and the items between move forward.
    MoveVarArrayItem(list, 0, 2);
    EXPECT_EQ(list, (QVariantList{2, 3, 1, 4}));
    MoveVarArrayItem(list, 3, 0);
    EXPECT_EQ(list, (QVariantList{4, 2, 3, 1}));
    // An index outside the list, as source or target, makes the call do nothing.
    MoveVarArrayItem(list, 4, 0);
    MoveVarArrayItem(list, 0, 4);
    MoveVarArrayItem(list, -1, 0);
    EXPECT_EQ(list, (QVariantList{4, 2, 3, 1}));
}

TEST(TextHelpers, GermanFloatText)
{
    // The text carries at most 15 significant digits, which turns 0.1 + 0.2 into "0,3". Exponents
    // appear from 1E15 upwards and below 0,00001.
    struct Case
    {
        double value;
        const char* expected;
    } cases[] = {
        {12.5, "12,5"}, {-0.25, "-0,25"},     {100, "100"},       {0.1 + 0.2, "0,3"},
        {1e15, "1E15"}, {0.00001, "0,00001"}, {0.000001, "1E-6"}, {123456789012345.0, "123456789012345"},
        {0, "0"},       {1.5e-7, "1,5E-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGermanFloat(c.value), s(c.expected)) << c.value;
}

// ---------------------------------------------------------------- dates and times

TEST(TextHelpers, MonthNames)
{
    // The flag chooses between the full name and the three-letter short form.
    EXPECT_EQ(GetMonthName(1, true), s("Jänner"));
    EXPECT_EQ(GetMonthName(3, false), s("Mär"));
    EXPECT_EQ(GetMonthName(12, true), s("Dezember"));
    EXPECT_EQ(GetMonthName(0, true), QString());
    EXPECT_EQ(GetMonthName(13, false), QString());
}

TEST(TextHelpers, FormatTimeRounded)
{
    // Mode 0 keeps the minute, while 1, 2 and 3 cut down to the quarter, half and full hour.
    // Nothing is rounded up: 59 becomes 45, 30 or 00.
    struct Case
    {
        int minute;
        const char* byMode[4]; // modes 0, 1, 2, 3
    } cases[] = {
        {7, {"09:07", "09:00", "09:00", "09:00"}},  {15, {"09:15", "09:15", "09:00", "09:00"}},
        {29, {"09:29", "09:15", "09:00", "09:00"}}, {30, {"09:30", "09:30", "09:30", "09:00"}},
        {44, {"09:44", "09:30", "09:30", "09:00"}}, {59, {"09:59", "09:45", "09:30", "09:00"}},
    };
    for (const auto& c : cases)
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(FormatTimeRounded(mode, QTime(9, c.minute)), s(c.byMode[mode]))
                << c.minute << " " << mode;
    // Modes outside the range behave like the nearest end: -1 like 0, 7 like 3.
    EXPECT_EQ(FormatTimeRounded(-1, QTime(9, 7)), s("09:07"));
    EXPECT_EQ(FormatTimeRounded(7, QDateTime(QDate(2024, 1, 1), QTime(9, 7))), s("09:00"));
}

TEST(TextHelpers, FormatHourWindow)
{
    const QDate day(2024, 5, 14);
    EXPECT_EQ(FormatHourWindow(2, 15, QDateTime(day, QTime(8, 40)), QTime(0, 0)), s("08:00-10:00"));
    // The end of the day is written as 24:00, and the window keeps its two hours by starting at
    // 22:00.
    EXPECT_EQ(FormatHourWindow(2, 0, QDateTime(day, QTime(23, 10)), QTime(0, 0)), s("22:00-24:00"));
    // The last argument is the earliest start, so 06:20 is lifted to 07:00.
    EXPECT_EQ(FormatHourWindow(2, 30, QDateTime(day, QTime(6, 20)), QTime(7, 0)), s("07:00-09:00"));
    // A time of midnight means that no time is set and gives an empty text.
    EXPECT_EQ(FormatHourWindow(2, 15, QDateTime(day, QTime(0, 0)), QTime(0, 0)), QString());
}

TEST(TextHelpers, HHMMValues)
{
    // The number holds hours times 100 plus minutes: 930 is 9 * 60 + 30 = 570 minutes.
    EXPECT_EQ(HHMMToMinutes(930), 570);
    EXPECT_EQ(HHMMToDateTime(1745), QDateTime(QDate(2000, 1, 1), QTime(17, 45)));
    EXPECT_EQ(CombineDateHHMM(805, QDate(2024, 2, 29)), QDateTime(QDate(2024, 2, 29), QTime(8, 5)));
    // Seconds are cut off, not rounded, so 08:05:59 stays 805.
    EXPECT_EQ(TimeToHHMM(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 59))), 805);
    EXPECT_EQ(TimeToHHMM(QDateTime()), 0);
    // 0 and negative values count as "no time", so midnight cannot be shown with this helper.
    EXPECT_EQ(FormatHHMM(0), QString());
    EXPECT_EQ(FormatHHMM(-5), QString());
    EXPECT_EQ(FormatHHMM(930), s("09:30"));
    EXPECT_EQ(FormatHHMM(1745), s("17:45"));
    EXPECT_EQ(FormatDayMonth(QDate(2024, 3, 5)), s("05.03."));
}

TEST(TextHelpers, ParseDateByMask)
{
    EXPECT_EQ(ParseDateByMask(s("24.12.2024"), s("dd.mm.yyyy")), QVariant(QDate(2024, 12, 24)));
    EXPECT_EQ(ParseDateByMask(s("20241224"), s("yyyymmdd")), QVariant(QDate(2024, 12, 24)));
    // A two-digit year is taken literally as the year 24; no century is added.
    EXPECT_EQ(ParseDateByMask(s("241224"), s("yymmdd")), QVariant(QDate(24, 12, 24)));
    // A mask without a year gives no date, just like a day that does not exist or letters in place
    // of digits.
    EXPECT_FALSE(ParseDateByMask(s("24.12."), s("dd.mm.")).isValid());
    EXPECT_FALSE(ParseDateByMask(s("31.02.2024"), s("dd.mm.yyyy")).isValid());
    EXPECT_FALSE(ParseDateByMask(s("xx.12.2024"), s("dd.mm.yyyy")).isValid());
}

TEST(TextHelpers, WeekOfDateIsTheIsoWeek)
{
    // The ISO week can belong to the neighbouring year: 1 January 2021 is a Friday in the last
    // week of 2020, and 31 December 2024 a Tuesday in week 1 of 2025.
    EXPECT_EQ(WeekOfDate(QDate(2021, 1, 1)), 53);
    EXPECT_EQ(WeekOfDate(QDate(2024, 12, 31)), 1);
    EXPECT_EQ(StartOfWeek(QDate(2024, 12, 31)), QDate(2024, 12, 30));
    EXPECT_EQ(StartOfWeek(QDate(2024, 12, 30)), QDate(2024, 12, 30));
}

// ---------------------------------------------------------------- colours and distance

TEST(TextHelpers, ColorNameToColor)
{
    // The bytes run blue, green, red from the top, so red is 0000FF and navy has its 80 in the
    // highest of the three. Case does not matter.
    EXPECT_EQ(ColorNameToColor(s("CLRED")), 0x0000FFu);
    EXPECT_EQ(ColorNameToColor(s("clNavy")), 0x800000u);
    EXPECT_EQ(ColorNameToColor(s("clLtGray")), ColorNameToColor(s("clSilver")));
    EXPECT_EQ(ColorNameToColor(s("clDkGray")), ColorNameToColor(s("clGray")));
    EXPECT_EQ(ColorNameToColor(s("clMoneyGreen")), 0xC0DCC0u);
    // System colours carry FF in the top byte and the index of the system colour in the lowest.
    EXPECT_EQ(ColorNameToColor(s("clBtnFace")), 0xFF00000Fu);
    EXPECT_EQ(ColorNameToColor(s("clMenuBar")), 0xFF00001Eu);
    EXPECT_EQ(ColorNameToColor(s("clNone")), 0x1FFFFFFFu);
    EXPECT_EQ(ColorNameToColor(s("clDefault")), 0x20000000u);
    // An unknown name gives the same value as clDefault.
    EXPECT_EQ(ColorNameToColor(s("Rot")), 0x20000000u);
}

TEST(TextHelpers, WildcardDistance)
{
    // This counts the edits between text and pattern, where "*" and "?" match for free: against an
    // empty text "ab*" costs 2 for its letters and nothing for the star.
    EXPECT_EQ(WildcardDistance(s("Müller"), s("M*r")), 0);
    EXPECT_EQ(WildcardDistance(s("abc"), s("a?c")), 0);
    EXPECT_EQ(WildcardDistance(s("abc"), QString()), 3);
    EXPECT_EQ(WildcardDistance(QString(), s("ab*")), 2);
    EXPECT_EQ(WildcardDistance(s("kitten"), s("sitting")), 3);
    EXPECT_EQ(WildcardDistance(s("Maier"), s("Meier")), 1);
    // Differences behind the fiftieth character do not count, so the tails "xyz" and "123" cost
    // nothing.
    const QString fifty(50, u'a');
    EXPECT_EQ(WildcardDistance(fifty + s("xyz"), fifty + s("123")), 0);
}

} // namespace

// ---------------------------------------------------------------- caption templates

namespace {

TEST(FieldTemplate, BracketedNamesBecomeColumnTexts)
{
    // The lookup has three outcomes: a text, an empty text for a column without content, and
    // nullopt for an unknown name. The last two both leave nothing in the result, while a bracket
    // that is never closed stays as written.
    const auto lookup = [](const QString& name) -> std::optional<QString> {
        if (name.compare(s("FELD1"), Qt::CaseInsensitive) == 0) return s("Schiedel");
        if (name == s("FELD2")) return QString();
        return std::nullopt;
    };
    const struct
    {
        const char* tmpl;
        const char* expected;
    } cases[] = {
        {"[FELD1] Typ", "Schiedel Typ"},
        {"[feld1]/[FELD2]/", "Schiedel//"},
        {"[KEINE] bleibt leer", " bleibt leer"},
        {"offen [FELD1", "offen [FELD1"},
        {"", ""},
        {"ohne", "ohne"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillFieldTemplate(QString::fromUtf8(c.tmpl), lookup), QString::fromUtf8(c.expected)) << c.tmpl;
}

} // namespace
