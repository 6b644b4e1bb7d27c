/*
 * Checks calendar arithmetic on dates and date-times: month steps, week numbers, positions in the
 * year, wall-clock moves, day numbers and date texts. Most tests compare hand-worked values. Two
 * sweep the days of 2020 to 2030 instead, one against a month clamp worked out in the test itself,
 * the other against the output of the external date program, which must be installed and accept a
 * file of dates. The tests share no state, so their order does not matter.
 */
#include "foundation/texts/DateArithmetic.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST(DateArithmetic, LeapYears)
{
    EXPECT_TRUE(IsLeapYear(2024));
    // The century years tell the rules apart: 1900 and 2100 divide by 100 but not by 400 and are
    // common years, while 2000 divides by 400 and is a leap year.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(GetDaysInYear(d(2024, 5, 1)), 366);
    EXPECT_EQ(GetDaysInYear(d(2100, 5, 1)), 365);
}

// A day that the target month lacks becomes that month's last day, so 29 February 2024 plus 12
// months is 28 February 2025. Minus 13 months from January 2024 crosses two year boundaries and
// ends in December 2022.
TEST(DateArithmetic, AddMonthsFollowsTheMonthStepRule)
{
    struct Case
    {
        int months;
        QDate from;
        QDate expected;
    } cases[] = {
        {1, d(2024, 1, 31), d(2024, 2, 29)},   {1, d(2023, 1, 31), d(2023, 2, 28)},
        {-1, d(2024, 1, 15), d(2023, 12, 15)}, {12, d(2024, 2, 29), d(2025, 2, 28)},
        {-12, d(2024, 1, 10), d(2023, 1, 10)}, {-13, d(2024, 1, 10), d(2022, 12, 10)},
        {1, d(2024, 3, 31), d(2024, 4, 30)},   {11, d(2024, 1, 31), d(2024, 12, 31)},
        {24, d(2024, 5, 5), d(2026, 5, 5)},    {-11, d(2024, 12, 31), d(2024, 1, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddMonths(c.months, c.from), c.expected)
            << c.months << " from " << c.from.toString().toStdString();
}

TEST(DateArithmetic, AddMonthsWithFractionAndTimeOfDay)
{
    EXPECT_EQ(AddMonths(0.5, QDateTime(d(2024, 3, 1), QTime(0, 0))), QDateTime(d(2024, 3, 16), QTime(0, 0)));
    EXPECT_EQ(AddMonths(2.0, QDateTime(d(2024, 12, 31), QTime(14, 30))),
              QDateTime(d(2025, 2, 28), QTime(14, 30)));
    // The whole month is stepped before the half: 31 March goes to 29 February, then 15 days back
    // to 14 February. The other order would end on 16 February.
    EXPECT_EQ(AddMonths(-1.5, QDateTime(d(2024, 3, 31), QTime(8, 0))),
              QDateTime(d(2024, 2, 14), QTime(8, 0)));
}

// Every day of 2020 to 2030 stepped by -30 to +30 months lands on the same day of the target month, or on
// that month's last day when the month is shorter.
TEST(DateArithmetic, AddMonthsAgreesWithClampToMonthEndOverAllDays)
{
    for (QDate day = d(2020, 1, 1); day <= d(2030, 12, 31); day = day.addDays(1)) {
        for (int k = -30; k <= 30; ++k) {
            // Counting months from year 0 with January as 0 lets one division undo the step across
            // years: January 2020 minus 30 is 24240 - 30 = 24210, which gives year 2017 and
            // remainder 6, so July 2017.
            const int index = day.year() * 12 + (day.month() - 1) + k;
            const int year = index / 12;
            const int month = index % 12 + 1;
            const QDate expected(year, month, std::min(day.day(), QDate(year, month, 1).daysInMonth()));
            // The fatal check ends the sweep at the first mismatch, which keeps one fault from
            // printing thousands of lines.
            ASSERT_EQ(AddMonths(k, day), expected) << day.toString(Qt::ISODate).toStdString() << " + " << k;
        }
    }
}

TEST(DateArithmetic, WeekNumbersOfTheWorkedExamples)
{
    int year = 0;
    // 1 January 2021 is a Friday, and the Thursday of its week lies in 2020, so the week is number
    // 53 of 2020. The year therefore comes back separately from the number.
    EXPECT_EQ(GetISOWeekNumber(d(2021, 1, 1), year), 53);
    EXPECT_EQ(year, 2020);
    EXPECT_EQ(GetISOWeekNumber(d(2024, 12, 31), year), 1);
    EXPECT_EQ(year, 2025);
    EXPECT_EQ(GetISOWeekNumber(d(2024, 1, 4), year), 1);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(GetWeekOfYear(d(2023, 1, 1)), 1);
    EXPECT_EQ(GetWeekOfYear(d(2023, 1, 8)), 2);
    EXPECT_EQ(GetWeeksInYear(2020), 53); // leap year starting on a Wednesday
    EXPECT_EQ(GetWeeksInYear(2026), 53); // starts on a Thursday
    EXPECT_EQ(GetWeeksInYear(2024), 52);
}

// The C library's date tool is the reference: %G-%V is the ISO week, %U counts Sunday weeks from 0 for
// the days before the first Sunday, where our week 1 is the week that holds 1 January.
TEST(DateArithmetic, WeekNumbersAgreeWithTheDateToolFrom2020To2030)
{
    QTemporaryFile dates;
    ASSERT_TRUE(dates.open());
    std::vector<QDate> days;
    {
        // The inner block destroys the stream, which flushes its buffered text into the file
        // before the file is closed.
        QTextStream out(&dates);
        for (QDate day = d(2020, 1, 1); day <= d(2030, 12, 31); day = day.addDays(1)) {
            days.push_back(day);
            out << day.toString(Qt::ISODate) << '\n';
        }
    }
    // Closing keeps the temporary file on disk until the object is destroyed, so the child process
    // can still open it by name.
    dates.close();
    QProcess date;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // UTC has no clock changes, so the midnight that a bare date stands for exists on each day of
    // the sweep.
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    date.setProcessEnvironment(env);
    // The tool prints one line per input line, which is why output line i can be compared with
    // days[i].
    date.start(QStringLiteral("date"),
               {QStringLiteral("-f"), dates.fileName(), QStringLiteral("+%G %V %U %u")});
    // This is also false when the program could not be started, not just after 30 seconds.
    ASSERT_TRUE(date.waitForFinished(30000));
    ASSERT_EQ(date.exitCode(), 0);
    const QStringList lines =
        QString::fromLatin1(date.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Equal counts are required before the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), qsizetype(days.size()));
    for (size_t i = 0; i < days.size(); ++i) {
        const QStringList f = lines[qsizetype(i)].split(u' ');
        const QDate day = days[i];
        const std::string label = day.toString(Qt::ISODate).toStdString();
        int isoYear = 0;
        ASSERT_EQ(GetISOWeekNumber(day, isoYear), f[1].toInt()) << label;
        ASSERT_EQ(isoYear, f[0].toInt()) << label;
        // In 2024, which starts on a Monday, 1 January has %U 0 and our week 1, so one is added.
        // In 2023, which starts on a Sunday, both are 1.
        const bool startsOnSunday = QDate(day.year(), 1, 1).dayOfWeek() == 7;
        ASSERT_EQ(GetWeekOfYear(day), f[2].toInt() + (startsOnSunday ? 0 : 1)) << label;
        ASSERT_EQ(GetISODayOfWeek(day), f[3].toInt()) << label;
        ASSERT_EQ(GetISOWeekStart(day).dayOfWeek(), 1);
        ASSERT_LE(GetISOWeekStart(day).daysTo(day), 6);
        ASSERT_EQ(GetWeekStart(day).dayOfWeek(), 7);
        ASSERT_LE(GetWeekStart(day).daysTo(day), 6);
    }
}

TEST(DateArithmetic, DaysOfTheYear)
{
    // The day itself is not counted as left, so day number and days left add up to the year's
    // length: 366 + 0 and 1 + 364.
    EXPECT_EQ(GetDaysLeftInYear(d(2024, 12, 31)), 0);
    EXPECT_EQ(GetDayOfYear(d(2024, 12, 31)), 366);
    EXPECT_EQ(GetDayOfYear(d(2023, 1, 1)), 1);
    EXPECT_EQ(GetDaysLeftInYear(d(2023, 1, 1)), 364);
    EXPECT_EQ(GetFirstDayOfYear(2025), d(2025, 1, 1));
    EXPECT_EQ(GetLastDayOfMonth(d(2024, 2, 10)), d(2024, 2, 29));
    EXPECT_EQ(GetLastDayOfMonth(QDateTime(d(2023, 2, 10), QTime(9, 15))),
              QDateTime(d(2023, 2, 28), QTime(9, 15)));
    EXPECT_TRUE(IsWeekend(d(2024, 6, 1)));
    EXPECT_TRUE(IsWeekend(d(2024, 6, 2)));
    EXPECT_FALSE(IsWeekend(d(2024, 6, 3)));
    // Calendar days are counted, not spans of 24 hours: these times are 26 hours apart, yet the
    // result is 2.
    EXPECT_EQ(DaysBetween(QDateTime(d(2024, 1, 1), QTime(23, 0)), QDateTime(d(2024, 1, 3), QTime(1, 0))), 2);
    EXPECT_EQ(DaysBetween(d(2024, 1, 3), d(2024, 1, 1)), -2);
}

TEST(DateArithmetic, MinutesAndDaysMoveTheWallClock)
{
    EXPECT_EQ(AddMinutes(90, QDateTime(d(2024, 12, 31), QTime(23, 0))),
              QDateTime(d(2025, 1, 1), QTime(0, 30)));
    EXPECT_EQ(AddMinutes(-30, QDateTime(d(2024, 1, 1), QTime(0, 10))),
              QDateTime(d(2023, 12, 31), QTime(23, 40)));
    const QDateTime utc = AddMinutes(15, QDateTime(d(2024, 3, 31), QTime(1, 30), Qt::UTC));
    EXPECT_EQ(utc.timeSpec(), Qt::UTC);
    EXPECT_EQ(utc.time(), QTime(1, 45));
    EXPECT_EQ(AddDays(-1, QDateTime(d(2024, 3, 1), QTime(6, 0))), QDateTime(d(2024, 2, 29), QTime(6, 0)));
    // no date (a text that was none) stays no date; a day beyond the milliseconds' range gives none
    EXPECT_FALSE(AddMinutes(30, QDateTime()).isValid());
    EXPECT_FALSE(AddMinutes(30, QDateTime(QDate(), QTime(8, 0))).date().isValid());
    // 2^50 days are about 9.7e22 milliseconds, far beyond a signed 64-bit number, which ends near
    // 9.2e18.
    EXPECT_FALSE(AddMinutes(30, QDateTime(QDate::fromJulianDay(qint64(1) << 50), QTime(8, 0))).isValid());
    EXPECT_FALSE(AddMonths(0.5, QDateTime()).isValid());
}

TEST(DateArithmetic, DayNumbersOfThePlatform)
{
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(d(1900, 1, 1), QTime(0, 0))), 2.0);
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(d(2024, 1, 1), QTime(6, 0))), 45292.25);
    // Day 0 is 30 December 1899. Before it the whole part counts days backwards, but the fraction
    // still runs forward from midnight: -1.25 is 06:00 on the 29th, not 18:00 on the 28th.
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(d(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(DayNumberToDateTime(45292.25), QDateTime(d(2024, 1, 1), QTime(6, 0)));
    EXPECT_EQ(DayNumberToDateTime(-1.25), QDateTime(d(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(DayNumberToDateTime(0.0), QDateTime(d(1899, 12, 30), QTime(0, 0)));
}

TEST(DateArithmetic, DateTextIsEmptyForTheEmptyDate)
{
    EXPECT_EQ(DateToTextOrEmpty(d(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(DateToTextOrEmpty(QDateTime(d(2024, 3, 5), QTime(10, 0))), QStringLiteral("05.03.2024"));
    EXPECT_EQ(DateToTextOrEmpty(d(1899, 12, 30)), QString());
    EXPECT_EQ(DateToTextOrEmpty(QDate()), QString());
    // Day 0 counts as empty as a plain date, but with a time of 12:00 it is printed, so the time
    // must be looked at too.
    EXPECT_EQ(DateToTextOrEmpty(QDateTime(d(1899, 12, 30), QTime(12, 0))), QStringLiteral("30.12.1899"));
}

} // namespace
