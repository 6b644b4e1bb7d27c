/*
 * Pins down how schedule codes, one letter per month from January to December, become symbols,
 * texts, colours, month boxes and dates, and how they are changed. The symbol and colour tests
 * depend on numbered program options, which ProgramValuesScope lets them set. The other tests call
 * plain functions on strings, except for two that pass a memory table to read or edit its current
 * record. Many tables also hold codes shorter than twelve letters, because missing months are
 * treated differently from function to function.
 */
#include "foundation/texts/ScheduleDisplay.h"

#include "ProgramValuesScope.h"
#include "foundation/errors/EConvertError.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <gtest/gtest.h>

namespace {

class ScheduleSymbols : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 170 is the symbol for T and 171 the one for S; 172 to 175 hold the same characters that
        // O, V, G and 2 are expected to show. Options 177 and 178 stay unset until a test needs
        // them.
        values.options[170] = s("X");
        values.options[171] = s("J");
        values.options[172] = s("O");
        values.options[173] = s("V");
        values.options[174] = s("G");
        values.options[175] = s("2");
    }
    ProgramValuesScope values;
};

TEST_F(ScheduleSymbols, FormatKehrschema)
{
    // The months stand in groups of three: T, S, F give "XJ-", then F, O, V give "-OV". N shows a
    // dash like F.
    EXPECT_EQ(FormatKehrschema(s("TSFFOVG2FNTT"), QString(), 0), s("XJ- -OV G2- -XX"));
    values.options[177] = s("HT");
    values.options[178] = s("E");
    // The last argument is the number of the main month, 0 for none. With 1, January's T takes the
    // first character of option 177, H instead of X; with 2, February's S takes option 178, E
    // instead of J.
    EXPECT_EQ(FormatKehrschema(s("TSFFOVG2FNTT"), QString(), 1), s("HJ- -OV G2- -XX"));
    EXPECT_EQ(FormatKehrschema(s("TSFFOVG2FNTT"), QString(), 2), s("XE- -OV G2- -XX"));
    // a short code reads as blanks, which show as themselves
    EXPECT_EQ(FormatKehrschema(s("TA"), QString(), 0), s("XA") + QString(13, u' '));
}

TEST_F(ScheduleSymbols, GetKehrschemaZeichen)
{
    struct Case
    {
        QChar code, info;
        bool main;
        const char *option171, *option178, *option209, *expected;
    };
    // For a done month, S, a small letter or "!" in option 171 gives way to the info character.
    // With "m", info A shows "A" and a blank info shows "M", the letter in capitals. A capital
    // such as "J" hides the info unless option 209 is set, and the two characters of "Sx" are
    // shown whole. In the main month option 178 takes over by the same small-letter rule, and if
    // it is empty 171 applies again.
    const Case cases[] = {
        {u'2', u' ', false, "J", "", "", "2"},
        {u'F', u' ', false, "J", "", "", "-"},
        {u'N', u'A', true, "J", "", "", "-"},
        {u'G', u' ', false, "J", "", "", "G"},
        {u'J', u' ', false, "J", "", "", "X"},
        {u'O', u' ', false, "J", "", "", "O"},
        {u'V', u' ', false, "J", "", "", "V"},
        {u'x', u' ', false, "J", "", "", "x"},
        // done months
        {u'S', u'A', false, "m", "", "", "A"},
        {u'S', u' ', false, "m", "", "", "M"},
        {u'S', u' ', false, "!", "", "", "!"},
        {u'S', u'B', false, "!", "", "", "B"},
        {u'S', u'B', false, "Sx", "", "", "Sx"},
        {u'S', u'B', false, "J", "", "1", "B"}, // option 209: info whenever it is not blank
        {u'S', u' ', false, "J", "", "1", "J"},
        {u'S', u'B', true, "J", "H!", "", "H"}, // first character of option 178 only
        {u'S', u'B', true, "J", "k", "", "B"},
        {u'S', u' ', true, "J", "k", "", "K"},
        {u'S', u'B', true, "J", "", "", "J"},
    };
    for (const auto& c : cases) {
        // All three options are set for each case, empty ones too, so nothing carries over from
        // the case before.
        values.options[171] = s(c.option171);
        values.options[178] = s(c.option178);
        values.options[209] = s(c.option209);
        EXPECT_EQ(GetKehrschemaZeichen(c.code, c.info, c.main), s(c.expected))
            << QString(c.code).toStdString() << " info '" << QString(c.info).toStdString() << "' 171 "
            << c.option171;
    }
}

TEST_F(ScheduleSymbols, DueMonthOfTheMainSweep)
{
    // With 177 empty the main month falls back to option 170.
    EXPECT_EQ(GetKehrschemaZeichen(u'T', u' ', true), s("X")); // option 177 empty
    values.options[177] = s("HX");
    EXPECT_EQ(GetKehrschemaZeichen(u'T', u' ', true), s("H"));
    EXPECT_EQ(GetKehrschemaZeichen(u'J', u' ', false), s("X"));
}

TEST(ScheduleDisplay, FormatTourMonate)
{
    // 5 shows J, 0 a dot, 1 an o and 4 a z, in groups of three.
    EXPECT_EQ(FormatTourMonate(s("501400000000")), s("J.o z.. ... ..."));
    // Characters below "0" show nothing, not even a blank. The group " AB" shrinks to "XX" and
    // "C/!" to "X", while the blanks between groups remain.
    EXPECT_EQ(FormatTourMonate(s("239 ABC/!012")), s("XXX XX X .oX")); // letters count as "2" and above
    EXPECT_EQ(FormatTourMonate(QString()), QString());
    EXPECT_EQ(FormatTourMonate(s("5")), s("J   ")); // months beyond the code show nothing
}

TEST(ScheduleDisplay, GetKehrzeichenFarbe)
{
    ProgramValuesScope values;
    // Options 3 to 8 are the colours of T, S, O, V, G and 2 in that order; distinct values reveal
    // which one was taken. Anything else, a small t or a pair of letters included, returns the
    // default 42.
    for (int option = 3; option <= 8; ++option)
        values.options[option] = option * 1000;
    const struct
    {
        const char* zeichen;
        quint32 expected;
    } cases[] = {{"T", 3000}, {"S", 4000}, {"O", 5000}, {"V", 6000}, {"G", 7000},
                 {"2", 8000}, {"F", 42},   {"", 42},    {"TS", 42},  {"t", 42}};
    for (const auto& c : cases)
        EXPECT_EQ(GetKehrzeichenFarbe(s(c.zeichen), 42), c.expected) << c.zeichen;
}

TEST(ScheduleDisplay, GetLetzterKehrtermin)
{
    // One slot per month, each day then month and closed by "+": January 05.01., February 12.02.,
    // March 20.03., April empty, May 05.05.
    const QString dates = s("0501+1202+2003++0505+");
    const struct
    {
        int month;
        const char *code, *expected;
    } cases[] = {
        {5, "TSFFFFFFFFFF", "12.02"},
        {1, "TSOFFFFFFFFF", "20.03"}, // a full code is searched from December
        {12, "FFFFFFFFFFFF", ""},
        {12, "TTTTTTTTTTTT", ""},
        {5, "TS", "05.05"}, // month 5 lies beyond the code and counts as done
        {4, "TS", ""},      // ... and so does month 4, whose slot is empty
        {0, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLetzterKehrtermin(c.month, s(c.code), dates), s(c.expected)) << c.month << " " << c.code;
}

std::array<bool, 12> boxes(const char* pattern)
{
    // Reads twelve characters without checking the length, so a pattern must have at least that
    // many.
    std::array<bool, 12> result{};
    for (int i = 0; i < 12; ++i)
        result[i] = pattern[i] == 'x';
    return result;
}

TEST(ScheduleDisplay, GetMonatsKZ)
{
    // A month switched on takes the letter of the last one switched off. In the second case
    // February's S and March's O go off and April comes on, so April gets O and January keeps its
    // T.
    const struct
    {
        const char *code, *boxes, *expected;
    } cases[] = {
        {"TFFFFFFFFFFF", ".x..........", "FTFFFFFFFFFF"},
        {"TSOFFFFFFFFF", "x..x........", "TFFOFFFFFFFF"}, // the last month switched off is kept
        {"TFFFFFFFFFFF", "xx..........", "TTFFFFFFFFFF"}, // nothing switched off: "T"
        {"TSFFFFFFFFFF", "xx..........", "TSFFFFFFFFFF"}, // no change
        {"VFFFFFFFFFFF", "...........x", "FFFFFFFFFFFV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMonatsKZ(boxes(c.boxes), s(c.code)), s(c.expected)) << c.code << " " << c.boxes;
    // Only F clears a box; months beyond the code count as ticked.
    EXPECT_EQ(MonatsKZFromCode(s("TFS")), boxes("x.xxxxxxxxxx"));
}

TEST(ScheduleDisplay, MonthBoxesOfTheRecord)
{
    data::MemTable items;
    for (int month = 1; month <= 12; ++month)
        items.FieldDefs().Add(QStringLiteral("KZ%1").arg(month), data::FieldType::Boolean);
    items.Open();
    items.Append();
    SetMonatsKZ(items, s("TFSF"));
    const std::array<bool, 12> expected = boxes("x.x.xxxxxxxx");
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(items.FieldByName(QStringLiteral("KZ%1").arg(month))->AsBoolean(), expected[month - 1])
            << month;

    // The boxes are filled from the code first, then the tick moves from January to February, and
    // the T moves with it.
    SetMonatsKZ(items, s("TFFFFFFFFFFF"));
    items.FieldByName(s("KZ1"))->SetAsBoolean(false);
    items.FieldByName(s("KZ2"))->SetAsBoolean(true);
    EXPECT_EQ(GetMonatsKZ(items, s("TFFFFFFFFFFF")), s("FTFFFFFFFFFF"));
}

TEST(ScheduleDisplay, ShiftKehrungMonateEditsWithoutPosting)
{
    data::MemTable items;
    items.FieldDefs().Add(QStringLiteral("KEHRUNG"), data::FieldType::String, 12);
    items.FieldDefs().Add(QStringLiteral("KEHRUNGPLAN"), data::FieldType::String, 12);
    items.Open();
    items.AppendRecord({s("TFFFFFFFFFFS"), QVariant()});
    ASSERT_EQ(items.State(), data::DataSetState::Browse);

    // True moves every month one later, and December's S wraps round to January.
    ShiftKehrungMonate(items, true);
    EXPECT_EQ(items.State(), data::DataSetState::Edit);
    EXPECT_EQ(items.FieldByName(s("KEHRUNG"))->AsString(), s("STFFFFFFFFFF"));
    // An empty plan stays null instead of becoming an empty text.
    EXPECT_TRUE(items.FieldByName(s("KEHRUNGPLAN"))->IsNull());
    // The first step back restores the stored code, the second moves January's T round to
    // December.
    ShiftKehrungMonate(items, false);
    ShiftKehrungMonate(items, false);
    EXPECT_EQ(items.FieldByName(s("KEHRUNG"))->AsString(), s("FFFFFFFFFFST"));
    items.Cancel();
    EXPECT_EQ(items.FieldByName(s("KEHRUNG"))->AsString(), s("TFFFFFFFFFFS")); // nothing was posted
}

TEST(ScheduleDisplay, ShiftMonate)
{
    EXPECT_EQ(ShiftMonate(s("TFFFFFFFFFFS"), true), s("STFFFFFFFFFF"));
    EXPECT_EQ(ShiftMonate(s("TFFFFFFFFFFS"), false), s("FFFFFFFFFFST"));
    EXPECT_EQ(ShiftMonate(QString(), true), QString());
}

TEST(ScheduleDisplay, DayTexts)
{
    // Both functions get the raw text. In four characters a blank stands for the missing zero, so
    // " 512" and "5 12" both give 0512. "5.12" also has four: it is kept as it is, and formatting
    // puts a dot after the second character. Three digits are completed by NormalizeTagMonat,
    // while FormatTagMonat returns nothing for them.
    const struct
    {
        const char *text, *normalized, *formatted;
    } cases[] = {
        {"512", "0512", ""},
        {"05.12", "0512", "05.12"},
        {"5 12", "0512", "05.12"},
        {"05 1", "0501", "05.01"},
        {"0512", "0512", "05.12"},
        {"5.12", "5.12", "5..12"},
        {"12", "", ""},
        {"", "", ""},
        {" 512", "0512", "05.12"},
        {"5 1 ", "0501", "05.01"},
        {"05.1 ", "0501", "05.1 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeTagMonat(s(c.text)), s(c.normalized)) << c.text;
        EXPECT_EQ(FormatTagMonat(s(c.text)), s(c.formatted)) << c.text;
    }
}

TEST(ScheduleDisplay, TagMonatToDate)
{
    // The year follows the distance to the reference month: January seen from November 2024 falls
    // in 2025, but seen from October it stays in 2024. Backwards, November seen from February
    // falls in 2023, and seen from March it stays.
    const struct
    {
        const char* text;
        int reference, year;
        QDate expected;
    } cases[] = {
        {"1501", 11, 2024, QDate(2025, 1, 15)}, {"1511", 2, 2024, QDate(2023, 11, 15)},
        {"1501", 10, 2024, QDate(2024, 1, 15)}, {"1511", 3, 2024, QDate(2024, 11, 15)},
        {"2902", 12, 2023, QDate(2024, 2, 29)}, // the year moves before the date is checked
        {"0107", 1, 2024, QDate(2024, 7, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagMonatToDate(s(c.text), c.reference, c.year), c.expected) << c.text;
    // "2902" fails here because reference month 5 keeps the year 2023, which has no 29 February.
    for (const char* invalid : {"3102", "2902", "ab12", "15", ""})
        EXPECT_THROW(TagMonatToDate(s(invalid), 5, 2023), EConvertError) << invalid;
    // The loop above has shown that this text throws, so the catch is reached; what counts here is
    // that the message names the date with its year.
    try {
        TagMonatToDate(s("3102"), 5, 2023);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), s("'31.02.2023' ist kein gültiges Datum"));
    }
    EXPECT_EQ(DateToTagMonat(QDate(2024, 3, 7)), s("0703"));
}

} // namespace
