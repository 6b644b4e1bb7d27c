// The digit mask of the date edit as a model: what typing, the cursor keys, deleting, stepping, the
// clipboard and leaving do to the text, the selection and the two dates.
#include "components/edits/DateEditMask.h"
#include "components/controls/MyProc.h"
#include "foundation/errors/EConvertError.h"

#include <QDate>

namespace {

// An empty single date: ten places, with the separators fixed at positions 2 and 5 counted from 0.
const QString kBlank = QStringLiteral("  .  .    ");

// One scenario: the dates are set from start, the keys are played one by one, then the text, the
// selection and the refused characters are compared.
struct MaskCase
{
    const char* name;
    TExDateType type;
    // The part of the date that the U and D keys change.
    TExDateIncrement increment;
    // The text the dates start with ("" for empty dates); for a range both joined by "-".
    const char* start;
    // Keys: digits and ". , -" typed; < > Left Right, { } Shift+Left Shift+Right, ^ $ Home End,
    // [ ] Shift+Home Shift+End, ~ Delete, # Backspace, U D the Up and Down keys, L leaving the edit.
    const char* keys;
    const char* text;     // expected text ("Y" stands for the current year)
    const char* selected; // expected selected text, or nullptr when not checked
    const char* refused;  // the typed characters the edit refused, in order
};

// A blank or two-digit year is read as the current one, so the expected text is worked out at run
// time and stays right in later years.
QString withYear(const char* text)
{
    return QString::fromUtf8(text).replace(u'Y', QString::number(QDate::currentDate().year()));
}

// A mask together with the two dates it works on. What the mask reads from its text arrives in
// first and last, where the tests look it up.
struct MaskFixture
{
    explicit MaskFixture(TExDateType type, const QString& start) : mask(first, last)
    {
        // The type has to be set before WriteText, because it decides whether the text holds one
        // date or two.
        mask.SetDateType(type);
        if (start.isEmpty()) {
            first.Clear();
            last.Clear();
        } else {
            first.SetAsText(start.left(10));
            // In a range the "-" is at position 10, so the second date starts at 11. For a single
            // date both members get the same value.
            last.SetAsText(type == dtDateRange ? start.mid(11) : start.left(10));
        }
        // Brings the dates into the text and puts the caret at its start. The counter is attached
        // after that, so the setup does not count as a change.
        mask.WriteText();
        mask.Home(false);
        mask.OnDateChanged = [this] { ++dateChanges; };
    }

    // Plays the keys and returns the typed characters that were refused. An EConvertError raised
    // by a key passes through to the caller, and the keys after it are not played.
    QString Run(const QString& keys)
    {
        QString refused;
        for (const QChar k : keys) {
            switch (k.unicode()) {
            case '<':
                // The flag stands for the Shift key: with true the selection is extended instead
                // of just moving the caret.
                mask.MoveLeft(false);
                break;
            case '>':
                mask.MoveRight(false);
                break;
            case '{':
                mask.MoveLeft(true);
                break;
            case '}':
                mask.MoveRight(true);
                break;
            case '^':
                mask.Home(false);
                break;
            case '$':
                mask.End(false);
                break;
            case '[':
                mask.Home(true);
                break;
            case ']':
                mask.End(true);
                break;
            case '~':
                mask.Delete();
                break;
            case '#':
                mask.Backspace();
                break;
            case 'U':
                // false stands for a cursor key. The tests pass true for a button, which selects
                // the whole text after the step and starts an empty date from today.
                mask.Step(1, false);
                break;
            case 'D':
                mask.Step(-1, false);
                break;
            case 'L':
                mask.ReadBack();
                break;
            default:
                if (mask.TypeChar(k) == DateEditMask::Result::Refused) refused += k;
            }
        }
        return refused;
    }

    // Declared before mask because members are built in this order and mask is constructed with
    // both dates.
    TZPDate first;
    TZPDate last;
    DateEditMask mask;
    int dateChanges = 0;
};

// Without Shift the character at the caret counts as selected, so the selection shows where the
// caret is. From position 0 two steps right skip the separator at 2 and end on 3, the first month
// digit; Shift+Left twice extends this back to "05.0". Typing 7 then blanks the selected digits
// but not the separator, writes the 7 at position 0 and moves to 1, giving "7 . 3.2024" with a
// blank selected. A step keeps the date real: a year after 29.02.2024 comes 28.02.2025.
const MaskCase kMaskCases[] = {
    {"DaySeparatorMonthSeparatorYear", dtDateSingle, diDay, "", "5.3.2024", "05.03.2024", nullptr, ""},
    {"DecimalCommaEndsAFieldToo", dtDateSingle, diDay, "", "5,3,2024", "05.03.2024", nullptr, ""},
    {"DayAbove31StaysAsTyped", dtDateSingle, diDay, "", "32", "32.  .    ", " ", ""},
    {"DayZeroStaysAsTyped", dtDateSingle, diDay, "", "00", "00.  .    ", nullptr, ""},
    {"MonthAbove12StaysAsTyped", dtDateSingle, diDay, "", "0113", "01.13.    ", nullptr, ""},
    {"BlankDayBecomes01OnTheSeparator", dtDateSingle, diDay, "", ">.", "01.  .    ", nullptr, ""},
    {"TwentyNinthOfFebruaryInALeapYear", dtDateSingle, diDay, "", "29022024", "29.02.2024", nullptr, ""},
    // an empty date is typed from its day on, wherever the caret stood
    {"BlankDateIsTypedFromTheDay", dtDateSingle, diDay, "", ">>>>2912", "29.12.    ", nullptr, ""},
    {"TypingOverADate", dtDateSingle, diDay, "01.01.2020", "1502", "15.02.2020", "2", ""},
    {"BlankYearIsTheCurrentYearOnLeaving", dtDateSingle, diDay, "", "12.05.L", "12.05.Y", nullptr, ""},
    {"TwoDigitYearIsTheCurrentYearOnLeaving", dtDateSingle, diDay, "", "12.05.24L", "12.05.Y", nullptr, ""},
    {"BlankEditStaysEmpty", dtDateSingle, diDay, "", "L", "  .  .    ", nullptr, ""},
    {"BlankedDateIsEmptyOnLeaving", dtDateSingle, diDay, "05.03.2024", "]~L", "  .  .    ", nullptr, ""},
    {"SeparatorOnlyAfterDayOrMonthDigits", dtDateSingle, diDay, "", ".5..3.", "05.03.    ", nullptr, ".."},
    {"LettersAreRefused", dtDateSingle, diDay, "", "a1/", "1 .  .    ", nullptr, "a/"},
    {"DownByMonthAcrossTheYear", dtDateSingle, diMonth, "15.01.2024", "D", "15.12.2023", "12.2023", ""},
    {"UpByDaySelectsFromTheDay", dtDateSingle, diDay, "31.12.2023", "U", "01.01.2024", "01.01.2024", ""},
    {"UpByYearClampsTheDay", dtDateSingle, diYear, "29.02.2024", "U", "28.02.2025", "2025", ""},
    {"KeysLeaveAnEmptyDateEmpty", dtDateSingle, diDay, "", "U", "  .  .    ", nullptr, ""},
    {"RightSkipsTheSeparator", dtDateSingle, diDay, "05.03.2024", ">>", "05.03.2024", "0", ""},
    {"ShiftLeftGrowsLeftwards", dtDateSingle, diDay, "05.03.2024", ">>{", "05.03.2024", "5.0", ""},
    {"ShiftLeftTwice", dtDateSingle, diDay, "05.03.2024", ">>{{", "05.03.2024", "05.0", ""},
    {"ShiftRightShrinksAgain", dtDateSingle, diDay, "05.03.2024", ">>{{}", "05.03.2024", "5.0", ""},
    {"ShiftRightGrowsRightwards", dtDateSingle, diDay, "05.03.2024", "}", "05.03.2024", "05", ""},
    {"ShiftEndSelectsToTheEnd", dtDateSingle, diDay, "05.03.2024", ">>>]", "05.03.2024", "3.2024", ""},
    {"ShiftHomeSelectsToTheStart", dtDateSingle, diDay, "05.03.2024", ">>>[", "05.03.2024", "05.03", ""},
    {"DigitReplacesASelection", dtDateSingle, diDay, "05.03.2024", ">>{{7", "7 . 3.2024", " ", ""},
    {"DeleteBlanksAndMovesOn", dtDateSingle, diDay, "05.03.2024", "~~", "  .03.2024", "0", ""},
    {"BackspaceBlanksTheDigitBefore", dtDateSingle, diDay, "05.03.2024", "$##", "05.03.20  ", " ", ""},
    {"DeleteBlanksASelectionButNotItsSeparators", dtDateSingle, diDay, "05.03.2024", "}}~", "  . 3.2024", " ",
     ""},
    {"RangeTypedInFull", dtDateRange, diDay, "", "1.2.2024-05022024", "01.02.2024-05.02.2024", nullptr, ""},
    {"RangeSeparatorOnlyInTheFirstDate", dtDateRange, diDay, "", "1.2.2024-5.", "01.02.2024-5 .  .    ",
     nullptr, "."},
    {"RangeMinusJumpsToTheSecondDate", dtDateRange, diDay, "01.02.2024-01.02.2024", "-07",
     "01.02.2024-07.02.2024", nullptr, ""},
    {"ReversedRangeIsSwappedOnLeaving", dtDateRange, diDay, "10.02.2024-05.02.2024", "L",
     "05.02.2024-10.02.2024", nullptr, ""},
    {"RangeStepMovesTheEnd", dtDateRange, diDay, "01.02.2024-05.02.2024", "U", "01.02.2024-06.02.2024",
     nullptr, ""},
    {"MinusIsNoStepInASingleDate", dtDateSingle, diDay, "05.03.2024", "-", "05.03.2024", "0", ""},
};

class DateEditMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

} // namespace

TEST_P(DateEditMaskTest, Keys)
{
    const MaskCase& c = GetParam();
    MaskFixture f(c.type, QString::fromUtf8(c.start));
    // Set before the first key, as it decides what a step changes.
    f.mask.DateIncrement = c.increment;
    const QString refused = f.Run(QString::fromUtf8(c.keys));
    EXPECT_EQ(f.mask.Text(), withYear(c.text));
    if (c.selected) {
        EXPECT_EQ(f.mask.SelectedText(), QString::fromUtf8(c.selected));
    }
    EXPECT_EQ(refused, QString::fromUtf8(c.refused));
    // Blanking writes spaces and removes nothing, so a single date keeps its 10 characters and a
    // range its 21.
    EXPECT_EQ(f.mask.Text().size(), f.mask.MaxLength());
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DateEditMaskTest, ::testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateEditMaskDates, TypingTheYearReadsTheDateOnce)
{
    MaskFixture f(dtDateSingle, QString());
    f.Run(QStringLiteral("5.3.202"));
    // With three of the four year digits typed, the date has not been read yet.
    EXPECT_EQ(f.dateChanges, 0);
    EXPECT_TRUE(f.first.IsCleared());
    f.Run(QStringLiteral("4"));
    EXPECT_EQ(f.dateChanges, 1);
    EXPECT_EQ(f.first.Date(), QDate(2024, 3, 5));
    // A single date is stored in both members.
    EXPECT_EQ(f.last.Date(), QDate(2024, 3, 5));
    EXPECT_EQ(f.mask.Caret(), 10);
}

TEST(DateEditMaskDates, YearOfZeroReadsAsAnEmptyDate)
{
    MaskFixture f(dtDateSingle, QStringLiteral("05.03.2024"));
    // Four steps right pass positions 1, 3 and 4 and end on 6, the first digit of the year.
    f.Run(QStringLiteral(">>>>0000"));
    EXPECT_EQ(f.mask.Text(), kBlank);
    // After this the date gives 1900 as its year, not the typed 0.
    EXPECT_EQ(f.first.Year(), 1900);
}

TEST(DateEditMaskDates, StepSetsThePickedDate)
{
    MaskFixture f(dtDateSingle, QStringLiteral("15.01.2024"));
    f.mask.DateIncrement = diMonth;
    // Three months from 15 January give 15 April; the step size counts in units of DateIncrement.
    ASSERT_TRUE(f.mask.Step(3, true));
    EXPECT_EQ(f.mask.Text(), QStringLiteral("15.04.2024"));
    EXPECT_EQ(f.mask.PickedDate().Date(), QDate(2024, 4, 15));
    EXPECT_EQ(f.mask.SelectedText(), f.mask.Text()); // a button selects all
    EXPECT_EQ(f.dateChanges, 1);
}

TEST(DateEditMaskDates, ButtonStepStartsAnEmptyDateFromToday)
{
    MaskFixture f(dtDateSingle, QString());
    // One step from today gives tomorrow, as the increment left at its default counts days. The U
    // key, in contrast, leaves an empty date empty.
    ASSERT_TRUE(f.mask.Step(1, true));
    EXPECT_EQ(f.first.Date(), QDate::currentDate().addDays(1));
}

TEST(DateEditMaskDates, YearStepFollowsATypedDate)
{
    MaskFixture f(dtDateSingle, QStringLiteral("15.01.2024"));
    f.mask.DateIncrement = diYear;
    f.mask.Step(1, true); // picked: 2025
    // "^" puts the caret back on the day. The next step must start from the typed 1990; starting
    // from the picked 2025 would end in 2026.
    f.Run(QStringLiteral("^10101990"));
    f.Run(QStringLiteral("U"));
    EXPECT_EQ(f.mask.Text(), QStringLiteral("10.10.1991"));
}

TEST(DateEditMaskDates, ReadOnlyMovesOnlyTheCaret)
{
    MaskFixture f(dtDateSingle, QStringLiteral("05.03.2024"));
    f.mask.ReadOnly = true;
    // Of these keys just ">" has an effect: it takes the caret to position 1, which selects the
    // "5".
    f.Run(QStringLiteral("7~#>U"));
    EXPECT_FALSE(f.mask.Paste(QStringLiteral("01")));
    EXPECT_EQ(f.mask.Text(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(f.mask.SelectedText(), QStringLiteral("5"));
}

TEST(DateEditMaskDates, WithoutEditorOnlyControlCharactersPass)
{
    MaskFixture f(dtDateSingle, QStringLiteral("05.03.2024"));
    f.mask.EditorEnabled = false;
    // The digit, the minus and the point are all refused. Of the control characters the tab
    // passes, while the backspace, which would edit the text, does not.
    EXPECT_EQ(f.Run(QStringLiteral("7-.")), QStringLiteral("7-."));
    EXPECT_FALSE(f.mask.IsValidChar(u'\b'));
    EXPECT_TRUE(f.mask.IsValidChar(u'\t'));
    EXPECT_EQ(f.mask.Text(), QStringLiteral("05.03.2024"));
}

TEST(DateEditMaskDates, ADateThatDoesNotExistIsNamedAndChangesNoDate)
{
    struct Fall
    {
        TExDateType type;
        const char* start;
        const char* keys; // the last key reads the date
        const char* text; // the text stays as typed ("Y" the current year)
        const char* meldung;
    };
    // The messages quote the text as it stands. In the case that ends with L, the four "~" blank
    // the year before the edit is left, so the message names just "31.02.".
    const Fall faelle[] = {
        {dtDateSingle, "", "31042024", "31.04.2024", "Den 31.04.2024 gibt es nicht."},
        {dtDateSingle, "05.03.2024", "31022024", "31.02.2024", "Den 31.02.2024 gibt es nicht."},
        {dtDateSingle, "", "29022023", "29.02.2023", "Den 29.02.2023 gibt es nicht."},
        // typed with the caret inside an empty date: the whole date is read, none shifted
        {dtDateSingle, "", ">31022027", "31.02.2027", "Den 31.02.2027 gibt es nicht."},
        {dtDateSingle, "", "32012024", "32.01.2024", "Den 32.01.2024 gibt es nicht."},
        {dtDateSingle, "", "01132024", "01.13.2024", "Den 01.13.2024 gibt es nicht."},
        // leaving with a blank year: no year has a 31 February
        {dtDateSingle, "05.03.2024", "31.02.~~~~L", "31.02.    ", "Den 31.02. gibt es nicht."},
        // a typed 00 is no first day or month
        {dtDateSingle, "05.03.2024", "00.00.0000", "00.00.0000", "Den 00.00.0000 gibt es nicht."},
        {dtDateSingle, "", "00032024", "00.03.2024", "Den 00.03.2024 gibt es nicht."},
        {dtDateSingle, "", "15002024", "15.00.2024", "Den 15.00.2024 gibt es nicht."},
        // the end of a range; its start was read before
        {dtDateRange, "", "1.2.2024-31042024", "01.02.2024-31.04.2024", "Den 31.04.2024 gibt es nicht."},
    };
    for (const Fall& f : faelle) {
        MaskFixture m(f.type, QString::fromUtf8(f.start));
        // In the range case the start 1.2.2024 was complete and read before the end failed, so
        // first is expected to hold it. In the other cases both dates must keep the values they
        // started with.
        const QDate first = f.type == dtDateRange ? QDate(2024, 2, 1) : m.first.Date();
        const QDate last = m.last.Date();
        const QString keys = QString::fromUtf8(f.keys);
        // Stays empty when nothing is raised, so a missing refusal fails in the comparison below.
        QString meldung;
        try {
            m.Run(keys);
        } catch (const EConvertError& e) {
            meldung = e.message();
        }
        EXPECT_EQ(meldung,
                  QString::fromUtf8(f.meldung) + QStringLiteral(" Bitte geben Sie ein gültiges Datum ein."))
            << f.keys;
        // The refused text stays in the edit to be corrected, although the dates do not follow it.
        EXPECT_EQ(m.mask.Text(), withYear(f.text)) << f.keys;
        EXPECT_EQ(m.first.Date(), first) << f.keys;
        EXPECT_EQ(m.last.Date(), last) << f.keys;
    }
}

// In a window the refusal names the edit's label, so that the clerk knows which date to type again.
TEST(DateEditMaskDates, ARefusedDayNamesTheFieldsLabel)
{
    MaskFixture f(dtDateSingle, QStringLiteral("05.03.2024"));
    // The label comes from a function. With it the message says "in Feld 'Datum'"; in the tests
    // that leave it unset this part is absent.
    f.mask.FieldLabel = [] { return QStringLiteral("Datum"); };
    try {
        f.Run(QStringLiteral("31022026"));
        // Reached when typing raised nothing; without it the test would pass in that case.
        ADD_FAILURE() << "no message";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Den 31.02.2026 gibt es nicht. Bitte geben Sie in Feld 'Datum' ein gültiges Datum ein."));
    }
    EXPECT_EQ(f.mask.Text(), QStringLiteral("31.02.2026"));
    // The edit shows the refused day while first still holds the old date.
    EXPECT_EQ(f.first.Date(), QDate(2024, 3, 5));
}

TEST(DateEditMaskDates, APasteGivingAMonthThatDoesNotExistIsNamed)
{
    MaskFixture f(dtDateSingle, QString());
    // The separator positions drop their characters: "05032024" lays over as "05.32.24".
    try {
        f.mask.Paste(QStringLiteral("05032024"));
        ADD_FAILURE() << "no message";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Den 05.32.24 gibt es nicht. Bitte geben Sie ein gültiges Datum ein."));
    }
    // The third and sixth characters of the clip, both "0", fall on the separators at positions 2
    // and 5 and are lost. That leaves "05", "32" and "24", with two blanks at the end of the year.
    EXPECT_EQ(f.mask.Text(), QStringLiteral("05.32.24  "));
    EXPECT_TRUE(f.first.IsCleared());
}

TEST(DateEditMaskDates, NonNumericYearRaisesAndKeepsTheDate)
{
    MaskFixture f(dtDateSingle, QStringLiteral("05.03.2024"));
    // The caret starts at the year: "20" goes to positions 6 and 7, and "~" blanks position 8 and
    // moves on to 9.
    f.Run(QStringLiteral(">>>>20~"));
    // The digit at position 9 is the last place of the year and so starts the reading, although
    // position 8 is blank; "20 4" is no number.
    EXPECT_THROW(f.Run(QStringLiteral("4")), EConvertError);
    EXPECT_EQ(f.mask.Text(), QStringLiteral("05.03.20 4"));
    EXPECT_EQ(f.first.Date(), QDate(2024, 3, 5));
}

// ---------------------------------------------------------------------------------------- clipboard

namespace {

// One paste: keys place the caret or the selection, clip is the pasted text, and kept is the
// expected result of Paste.
struct PasteCase
{
    const char* name;
    const char* start;
    const char* keys; // selection before the paste, as in the key cases
    const char* clip;
    bool kept;
    const char* text;
};

// The clip is laid over the text from the caret on. Two steps right lead to the month, so "07"
// replaces it; "x5" becomes " 5" and is read as day 05. Ten characters from position 6 would run
// past the end, so that paste is turned down and the text stays. A missing year is filled in at
// once, as on leaving the edit.
const PasteCase kPasteCases[] = {
    {"WholeDateOverASelectAll", "01.01.2020", "]", "05.03.2024", true, "05.03.2024"},
    {"DigitsFromTheCaret", "01.01.2020", ">>", "07", true, "01.07.2020"},
    {"NonDigitsBecomeBlanks", "01.01.2020", "", "x5", true, "05.01.2020"},
    {"TooLongIsNotKept", "01.01.2020", ">>>>", "2024-12-31", false, "01.01.2020"},
    {"PartOfADateReadsTheCurrentYear", "", "", "12.05.", true, "12.05.Y"},
};

class DateEditMaskPasteTest : public ::testing::TestWithParam<PasteCase>
{
};

} // namespace

TEST_P(DateEditMaskPasteTest, Paste)
{
    const PasteCase& c = GetParam();
    MaskFixture f(dtDateSingle, QString::fromUtf8(c.start));
    f.Run(QString::fromUtf8(c.keys));
    EXPECT_EQ(f.mask.Paste(QString::fromUtf8(c.clip)), c.kept);
    EXPECT_EQ(f.mask.Text(), withYear(c.text));
    // A paste that is kept reads the date exactly once; one that is not kept reads nothing, and
    // the cursor keys before it do not count either.
    EXPECT_EQ(f.dateChanges, c.kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateEditMaskPasteTest, ::testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateEditMaskDates, CutCopiesAndBlanksTheSelection)
{
    MaskFixture f(dtDateSingle, QStringLiteral("05.03.2024"));
    // Three steps right go to positions 1, 3 and 4, and Shift+End selects from there to the end.
    f.Run(QStringLiteral(">>>]"));
    EXPECT_EQ(f.mask.Cut(), QStringLiteral("3.2024"));
    // The cut text contains the separator, but the edit keeps its own: just the digits from
    // position 4 on turn into blanks.
    EXPECT_EQ(f.mask.Text(), QStringLiteral("05.0 .    "));
}
