/*
 * Does calendar arithmetic on Qt dates and converts between date-times and day numbers counted
 * from 30 December 1899. Date-time results of the adding and month-end routines pass through
 * makeLike, so they keep the wall-clock time and the time zone or offset of their input. Two week
 * systems stand side by side: GetWeekStart and GetWeekOfYear count from Sunday, the ISO routines
 * from Monday. No state is kept; only the current year and month depend on the clock.
 */
#include "foundation/texts/DateArithmetic.h"

#include <QTimeZone>

#include <cmath>

namespace {

constexpr qint64 kMSecsPerDay = 86400000;
const qint64 kDayZeroJulian = QDate(1899, 12, 30).toJulianDay();

QDateTime makeLike(const QDate& date, const QTime& time, const QDateTime& pattern)
{
    // A zone or fixed offset needs its own constructor, because the bare time spec would lose
    // which zone or offset it was.
    switch (pattern.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime(date, time, pattern.timeZone());
    case Qt::OffsetFromUTC:
        return QDateTime(date, time, Qt::OffsetFromUTC, pattern.offsetFromUtc());
    default:
        return QDateTime(date, time, pattern.timeSpec());
    }
}

// Wall-clock arithmetic: the same date and time fields moved by msecs.
QDateTime addNaive(const QDateTime& value, qint64 msecs)
{
    // A date that is none (a text that was no date) has no day to move from; so has one beyond the range
    // of milliseconds.
    if (!value.date().isValid()) return value;
    qint64 total = 0;
    if (__builtin_mul_overflow(value.date().toJulianDay(), kMSecsPerDay, &total) ||
        __builtin_add_overflow(total, qint64(value.time().msecsSinceStartOfDay()) + msecs, &total))
        return QDateTime();
    qint64 day = total / kMSecsPerDay;
    qint64 rest = total % kMSecsPerDay;
    // Division truncates toward zero, so a negative total needs a step back: -1 ms becomes day -1
    // with 86399999 ms.
    if (rest < 0) {
        rest += kMSecsPerDay;
        --day;
    }
    return makeLike(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(rest)), value);
}

int daysInMonth(int month, int year)
{
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        // Month 0 of an invalid date also lands here; the QDate that GetLastDayOfMonth builds from
        // it is invalid again.
        return 31;
    }
}

// Sunday on or before the date (QDate counts Monday 1 .. Sunday 7).
QDate sundayOnOrBefore(const QDate& date)
{
    return date.addDays(-(date.dayOfWeek() % 7));
}

} // namespace

double DateTimeToDayNumber(const QDateTime& value)
{
    const qint64 days = value.date().toJulianDay() - kDayZeroJulian;
    const double fraction = double(value.time().msecsSinceStartOfDay()) / kMSecsPerDay;
    // Before day 0 the fraction counts away from zero, as the platform's numbers do (-1.25 = 29.12. 06:00).
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

QDateTime DayNumberToDateTime(double dayNumber)
{
    const double whole = std::trunc(dayNumber);
    // The fraction counts as time of day on either side of zero, so -1.25 is 06:00 on day -1,
    // matching DateTimeToDayNumber.
    const qint64 msecs = std::llround(std::fabs(dayNumber - whole) * kMSecsPerDay);
    const QDate date = QDate::fromJulianDay(kDayZeroJulian + qint64(whole));
    // Rounding can fill up a whole day, which QTime cannot hold. The carry goes away from zero:
    // 1.9999999999 becomes day 2, -1.9999999999 day -2.
    if (msecs >= kMSecsPerDay) return QDateTime(date.addDays(dayNumber < 0 ? -1 : 1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

QString DateToTextOrEmpty(const QDate& date)
{
    return DateToTextOrEmpty(QDateTime(date, QTime(0, 0)));
}

QString DateToTextOrEmpty(const QDateTime& value)
{
    if (!value.isValid()) return QString();
    // Midnight of day 0 counts as no date. The tolerance is under a tenth of a second, so 06:00 on
    // that day is still printed.
    if (std::fabs(DateTimeToDayNumber(value)) < 0.000001) return QString();
    return value.date().toString(QStringLiteral("dd.MM.yyyy"));
}

int GetYear(const QDate& date)
{
    return date.year();
}

int GetMonth(const QDate& date)
{
    return date.month();
}

int GetDayOfMonth(const QDate& date)
{
    return date.day();
}

QDateTime AddMinutes(int minutes, const QDateTime& value)
{
    // Widened before multiplying, as an int would overflow beyond 35791 minutes.
    return addNaive(value, qint64(minutes) * 60000);
}

QDate AddMonths(int months, const QDate& date)
{
    int year = date.year();
    int month = date.month() + months;
    if (month >= 13) {
        // November plus 3 gives 14: one year on, month 2. For 24 the remainder is 0, which means
        // December, and (24 - 1) / 12 adds just one year.
        year += (month - 1) / 12;
        month = month % 12;
        if (month == 0) month = 12;
    } else if (month <= 0) {
        year += month / 12 - 1; // C++ division truncates toward zero
        // January minus 1 gives 0: December of the year before. January minus 13 gives -12:
        // December two years back.
        month = 12 - (-month % 12);
    }
    // The day is cut to the target month: 31 January 2024 plus 1 is 29 February. Going back a
    // month then gives 29 January, not the 31st.
    int day = date.day();
    if (month == 2) {
        if (IsLeapYear(year) && day >= 30)
            day = 29;
        else if (!IsLeapYear(year) && day > 28)
            day = 28;
    } else if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31) {
        day = 30;
    }
    return QDate(year, month, day);
}

QDateTime AddMonths(double months, const QDateTime& value)
{
    const double whole = std::trunc(months);
    const QDateTime stepped = makeLike(AddMonths(int(whole), value.date()), value.time(), value);
    // A fraction counts as part of a 30-day month, so 1.5 is one calendar month and then 15 days.
    const qint64 extra = std::llround((months - whole) * 30.0 * kMSecsPerDay);
    return extra == 0 ? stepped : addNaive(stepped, extra);
}

QDate GetLastDayOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), daysInMonth(date.month(), date.year()));
}

QDateTime GetLastDayOfMonth(const QDateTime& value)
{
    return makeLike(GetLastDayOfMonth(value.date()), value.time(), value);
}

QDate GetWeekStart(const QDate& date)
{
    return sundayOnOrBefore(date);
}

int GetCurrentYear()
{
    return QDate::currentDate().year();
}

int GetCurrentMonth()
{
    return QDate::currentDate().month();
}

QDate AddDays(int days, const QDate& date)
{
    return date.addDays(days);
}

QDateTime AddDays(int days, const QDateTime& value)
{
    return makeLike(value.date().addDays(days), value.time(), value);
}

bool IsWeekend(const QDate& date)
{
    return date.dayOfWeek() >= 6;
}

int DaysBetween(const QDate& first, const QDate& second)
{
    return int(first.daysTo(second));
}

int DaysBetween(const QDateTime& first, const QDateTime& second)
{
    // Times are ignored: 23:59 to 00:01 on the next day is 1. The result is negative when the
    // second date is earlier.
    return DaysBetween(first.date(), second.date());
}

bool IsLeapYearOfDate(const QDate& date)
{
    return IsLeapYear(date.year());
}

int GetDaysInYear(const QDate& date)
{
    return IsLeapYearOfDate(date) ? 366 : 365;
}

int GetDayOfYear(const QDate& date)
{
    return date.dayOfYear();
}

int GetDaysLeftInYear(const QDate& date)
{
    return GetDaysInYear(date) - GetDayOfYear(date);
}

QDate GetFirstDayOfYear(int year)
{
    return QDate(year, 1, 1);
}

int GetWeekOfYear(const QDate& date)
{
    // Week 1 runs from 1 January to the first Saturday, however short. In 2024 week 2 starts on
    // Sunday, 7 January, and 31 December falls in week 53.
    const QDate secondWeek = sundayOnOrBefore(QDate(date.year(), 1, 1)).addDays(7);
    if (date < secondWeek) return 1;
    return 2 + int(secondWeek.daysTo(sundayOnOrBefore(date)) / 7);
}

int GetISODayOfWeek(const QDate& date)
{
    return date.dayOfWeek();
}

QDate GetISOWeekStart(const QDate& date)
{
    return date.addDays(1 - date.dayOfWeek());
}

int GetWeeksInYear(int year)
{
    const int firstDay = QDate(year, 1, 1).dayOfWeek();
    // A year has 53 ISO weeks when it starts on a Thursday, or on a Wednesday in a leap year, such
    // as 2020.
    return (firstDay == 4 || (firstDay == 3 && IsLeapYear(year))) ? 53 : 52;
}

int GetISOWeekNumber(const QDate& date, int& year)
{
    // Output only: the year the week belongs to, which can differ from the date's own year around
    // New Year.
    year = date.year();
    const QDate jan4(year, 1, 4);
    const QDate monday = GetISOWeekStart(jan4);
    QDate base;
    int baseWeek;
    if (jan4.dayOfWeek() >= 5) {
        // 4 January on Friday to Sunday: its Monday-week lies in the old year's last ISO week.
        if (date < monday.addDays(7)) return 1;
        base = monday.addDays(7);
        baseWeek = 2;
    } else {
        // 1 January 2023, a Sunday, lies before Monday the 2nd and so belongs to week 52 of 2022.
        if (date < monday) {
            year -= 1;
            return GetWeeksInYear(year);
        }
        base = monday;
        baseWeek = 1;
    }
    const int week = baseWeek + int(base.daysTo(GetISOWeekStart(date)) / 7);
    // 30 December 2024 computes as week 53 of a year with 52, so it is week 1 of 2025.
    if (week > GetWeeksInYear(year)) {
        year += 1;
        return 1;
    }
    return week;
}

int GetISOWeekNumber(const QDate& date)
{
    int year = 0;
    // The week's year is dropped here, so a 1 can also belong to a date in late December.
    return GetISOWeekNumber(date, year);
}
