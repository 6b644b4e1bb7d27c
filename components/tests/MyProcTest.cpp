/*
 * Checks a date object that clamps its parts, steps by days and months, converts to and from text
 * and day numbers, and maps days to cells of a month grid. The fixture places a known date with
 * Set, and the tests then compare the result with ExpectDate and the number of OnChange signals
 * with the counter. The year 1900 has a special role: earlier years are raised to it, and dates in
 * it show as NullString.
 */
#include "components/controls/MyProc.h"

#include "foundation/errors/EConvertError.h"

#include <gtest/gtest.h>

namespace {

// A date set without events, with a counter of the events that follow.
class ZPDateTest : public ::testing::Test
{
protected:
    ZPDateTest()
    {
        QObject::connect(&date, &TZPDate::OnChange, &date, [this](TZPDate* sender) {
            EXPECT_EQ(sender, &date);
            ++changes;
        });
    }
    // The counter is reset after SetDate, so a signal from placing the date is not counted. The
    // order is day, month, year, the reverse of QDate.
    void Set(int day, int month, int year)
    {
        date.SetDate(QDate(year, month, day));
        changes = 0;
    }
    void ExpectDate(int day, int month, int year) const
    {
        EXPECT_EQ(date.Date(), QDate(year, month, day)) << date.Date().toString().toStdString();
    }

    TZPDate date;
    int changes = 0;
};

TEST_F(ZPDateTest, StartsAsTodayWithEnglishNamesAndTheBlankNullString)
{
    TZPDate fresh;
    EXPECT_EQ(fresh.Date(), QDate::currentDate());
    EXPECT_EQ(fresh.LangType, TZPDate::ltEnglish);
    EXPECT_EQ(fresh.NullString, QStringLiteral("  .  ."));
    EXPECT_FALSE(fresh.Century);
}

TEST_F(ZPDateTest, SettingTheMonthClampsTheDay)
{
    Set(31, 1, 2023);
    date.SetMonth(2);
    ExpectDate(28, 2, 2023);
    Set(31, 1, 2024);
    date.SetMonth(2);
    ExpectDate(29, 2, 2024);
    // Months clamp as well and do not roll over: 13 becomes December of the same year and 0
    // becomes January. The day stays 29, since the earlier 31 is not remembered.
    date.SetMonth(13);
    ExpectDate(29, 12, 2024);
    date.SetMonth(0);
    ExpectDate(29, 1, 2024);
    // Counts from the second Set: February, December and January.
    EXPECT_EQ(changes, 3);
}

// The signal depends on the requested day, not on the clamped result, so it can fire although the
// date stays the same.
TEST_F(ZPDateTest, SettingTheDayClampsToTheMonth)
{
    Set(10, 4, 2024);
    date.SetDay(31);
    ExpectDate(30, 4, 2024);
    date.SetDay(0);
    ExpectDate(1, 4, 2024);
    EXPECT_EQ(changes, 2);
    date.SetDay(1);
    EXPECT_EQ(changes, 2); // same value: no event
    date.SetDay(45);       // differs from the day, clamps to 30: an event
    ExpectDate(30, 4, 2024);
    date.SetDay(31); // clamps back to the old 30, still written differently: an event
    EXPECT_EQ(changes, 4);
}

TEST_F(ZPDateTest, YearsBefore1900AreRaisedAndYear1900ShowsEmpty)
{
    Set(5, 3, 2024);
    date.SetYear(1899);
    ExpectDate(5, 3, 1900);
    EXPECT_EQ(date.AsText(), date.NullString);
    // Day and month survived the empty display, so a later year is enough to bring the text back.
    date.SetYear(2024);
    EXPECT_EQ(date.AsText(), QStringLiteral("05.03.2024"));
    EXPECT_TRUE(date.LeapYear());
}

TEST_F(ZPDateTest, ValueIsThePlatformsDayNumber)
{
    Set(1, 1, 1900);
    EXPECT_DOUBLE_EQ(date.GetValue(), 2.0);
    EXPECT_EQ(date.DayNumber(), 1);
    Set(31, 12, 1900);
    // In 1900 the value is the day number plus one: 1 January is 2.0 and 31 December, day 365, is
    // 366.0.
    EXPECT_EQ(date.DayNumber(), 365);
    date.SetValue(45292.0);
    ExpectDate(1, 1, 2024);
    // The fraction is dropped, so 45292.75 gives the same day as 45292.
    date.SetValue(45292.75);
    ExpectDate(1, 1, 2024);
    date.Clear();
    // Set(1, 1, 1900) read back as 2.0 above, while a cleared date reads as 0.0, so being cleared
    // is more than holding that date.
    EXPECT_DOUBLE_EQ(date.GetValue(), 0.0);
    EXPECT_EQ(date.AsText(), date.NullString);

    struct Case
    {
        double set;
        double readBack;
    } cases[] = {{0.0, 366.0}, {1.0, 2.0}, {0.5, 2.0}, {-10.0, 366.0}, {1.99, 2.0}};
    // Values before 1900 do not survive a round trip. 0.0 and -10.0 read back as 366, which is 31
    // December 1900, and 0.5, 1.0 and 1.99 as 2, which is 1 January; both lie in 1900 and show
    // empty.
    for (const auto& c : cases) {
        date.SetValue(c.set);
        EXPECT_DOUBLE_EQ(date.GetValue(), c.readBack) << c.set;
        EXPECT_EQ(date.AsText(), date.NullString) << c.set;
    }
}

TEST_F(ZPDateTest, TextInClearsOrReadsBothLayouts)
{
    const char* clearing[] = {"", "   ", "  .  .", "  .  .   ", ".  ."};
    for (const char* text : clearing) {
        // A real date is placed in every round, so that IsCleared() proves the effect of this text
        // and not of the one before.
        Set(5, 3, 2024);
        date.SetAsText(QString::fromLatin1(text));
        EXPECT_TRUE(date.IsCleared()) << '"' << text << '"';
        EXPECT_EQ(changes, 0);
    }

    Set(1, 1, 2020);
    // Eight digits without dots are read as day, month and year by position.
    date.SetAsText(QStringLiteral("05032024"));
    ExpectDate(5, 3, 2024);
    date.SetAsText(QStringLiteral("24.12.2024"));
    ExpectDate(24, 12, 2024);
    EXPECT_EQ(changes, 2);
    date.SetAsText(QStringLiteral("24.12.2024"));
    EXPECT_EQ(changes, 2);
    date.SetAsText(QStringLiteral("05.03.24"));
    ExpectDate(5, 3, 1900); // the two-digit year 24 is raised to 1900 and shows empty
    EXPECT_EQ(date.AsText(), date.NullString);
    date.SetAsText(QStringLiteral("31.02.2023"));
    ExpectDate(28, 2, 2023);
    // A blank day counts as 0 or missing and ends up as 1, whereas letters raise an error in the
    // next test.
    date.SetAsText(QStringLiteral("  .03.2023"));
    ExpectDate(1, 3, 2023);
}

TEST_F(ZPDateTest, TextThatIsNoNumberRaisesAndChangesNothing)
{
    Set(5, 3, 2024);
    EXPECT_THROW(date.SetAsText(QStringLiteral("05.03.20 4")), EConvertError);
    EXPECT_THROW(date.SetAsText(QStringLiteral("xx.03.2024")), EConvertError);
    // The bad year comes after a valid day and month, so the parts must be converted before the
    // date is touched.
    ExpectDate(5, 3, 2024);
    EXPECT_EQ(changes, 0);
}

TEST_F(ZPDateTest, MonthStepsClampTheDay)
{
    Set(15, 2, 2024);
    date.DecMonths(3);
    ExpectDate(15, 11, 2023);
    Set(31, 12, 2023);
    // Twelve months lead to December 2024 and one more to January 2025, where 31 still fits.
    date.IncMonths(13);
    ExpectDate(31, 1, 2025);
    date.IncMonths(1);
    ExpectDate(28, 2, 2025);
    // The day stays 28 after the clamping in February; the former 31 does not come back.
    date.DecMonths(24);
    ExpectDate(28, 2, 2023);
    EXPECT_EQ(changes, 3);
    date.IncMonths(0);
    EXPECT_EQ(changes, 3);
}

TEST_F(ZPDateTest, DayStepsCrossMonthAndYearEnds)
{
    Set(31, 12, 2023);
    date.NextDay();
    ExpectDate(1, 1, 2024);
    date.PrevDay();
    ExpectDate(31, 12, 2023);
    Set(1, 3, 2024);
    date.PrevDay();
    ExpectDate(29, 2, 2024);
    // From 29 February 2024, 365 days reach 28 February 2025 and the last one reaches 1 March.
    date.IncDays(366);
    ExpectDate(1, 3, 2025);
    date.DecDays(1);
    ExpectDate(28, 2, 2025);
    EXPECT_EQ(changes, 3);

    TZPDate other;
    other.SetDate(QDate(2025, 2, 18));
    // The argument is the earlier date here: 28 minus 18 gives a positive 10.
    EXPECT_EQ(date.DaysBetween(other), 10);
}

TEST_F(ZPDateTest, DayOfWeekAndNames)
{
    Set(1, 1, 1900);
    EXPECT_EQ(date.DayOfWeek(), 1);
    Set(1, 1, 2024);
    EXPECT_EQ(date.DayOfWeek(), 1);
    Set(7, 1, 2024);
    // Weeks run from Monday as 1 to Sunday as 7, so this Sunday still belongs to the week that
    // began on 1 January.
    EXPECT_EQ(date.DayOfWeek(), 7);
    EXPECT_EQ(date.WeekNumber(), 1);
    EXPECT_EQ(date.MonthName(), QStringLiteral("january"));
    date.LangType = TZPDate::ltDeutsch;
    EXPECT_EQ(date.MonthName(), QString::fromUtf8("Jänner"));
    EXPECT_EQ(TZPDate::MonthNameOf(3, TZPDate::ltDeutsch), QString::fromUtf8("März"));
    EXPECT_EQ(TZPDate::ShortDayName(2, TZPDate::ltDeutsch), QStringLiteral("Di"));
    EXPECT_EQ(TZPDate::ShortDayName(4, TZPDate::ltEnglish), QStringLiteral("Th"));
    // 1900 is divisible by 100 but not by 400 and so has no leap day; 2000 below is divisible by
    // 400 and has one.
    EXPECT_EQ(TZPDate::DaysInMonthOf(2, 1900), 28);
    // A month out of range gives 0 here instead of being clamped as in SetMonth.
    EXPECT_EQ(TZPDate::DaysInMonthOf(13, 2024), 0);
    EXPECT_EQ(TZPDate::DaysInYear(2000), 366);
}

TEST_F(ZPDateTest, GridPositionsOfAMonth)
{
    // March 2024 begins on a Friday.
    struct Case
    {
        // Column 0 is Monday and row 0 is the week holding the first. Friday the 1st has offset 4,
        // so the 31st is cell 4 + 30 = 34, which is row 4, column 6.
        int day, column, row;
    } cases[] = {{1, 4, 0}, {3, 6, 0}, {4, 0, 1}, {31, 6, 4}};
    for (const auto& c : cases) {
        Set(c.day, 3, 2024);
        int column = -1, row = -1;
        date.GridPosition(column, row);
        EXPECT_EQ(column, c.column) << c.day;
        EXPECT_EQ(row, c.row) << c.day;
        // Moves away from the expected day but stays in March, because SetGridPosition works from
        // the month currently held.
        Set(15, 3, 2024);
        date.SetGridPosition(c.column, c.row);
        ExpectDate(c.day, 3, 2024);
    }
    Set(15, 3, 2024);
    date.SetGridPosition(0, 0); // the Monday before the first lies in February
    ExpectDate(26, 2, 2024);
    // February 2024 begins on a Thursday, offset 3. Cell 5 * 7 + 6 = 41 is therefore day 39
    // counted from 1 February, and less 29 days that is 10 March.
    date.SetGridPosition(6, 5); // cells behind the last day lie in the next month ...
    ExpectDate(10, 3, 2024);    // ... of the own month, which is now February
}

TEST_F(ZPDateTest, AssignCopiesTheDateOnly)
{
    Set(5, 3, 2024);
    TZPDate source;
    source.SetDate(QDate(2024, 3, 5));
    source.LangType = TZPDate::ltDeutsch;
    source.NullString = QStringLiteral("-");
    // The dates are equal, so no signal fires even though language and NullString differ.
    date.Assign(source);
    EXPECT_EQ(changes, 0);
    source.SetDate(QDate(2025, 1, 2));
    date.Assign(source);
    EXPECT_EQ(changes, 1);
    ExpectDate(2, 1, 2025);
    EXPECT_EQ(date.LangType, TZPDate::ltEnglish);
    EXPECT_EQ(date.NullString, QStringLiteral("  .  ."));
}

// These three calls change the date without a signal, so a listener on OnChange does not learn of
// them. Clear leaves 1 January 1900, and Validate keeps it.
TEST_F(ZPDateTest, SetTodayClearAndValidateFireNothing)
{
    Set(5, 3, 2024);
    date.SetToday();
    date.Clear();
    date.Validate();
    ExpectDate(1, 1, 1900);
    EXPECT_EQ(changes, 0);
}

} // namespace
