/*
 * Keeps a calendar date as three integers and moves it by two routes. Months and single days
 * change the fields directly, while date-time numbers, day offsets and grid cells go through the
 * day number counted from 1 January 1900. Operations that may change several fields take a
 * snapshot, write the fields, run Validate and then call FireIfChanged, so listeners see only the
 * finished date. The cleared date has day number 0.
 */
#include "components/controls/MyProc.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/texts/DateArithmetic.h"

#include <algorithm>
#include <cmath>

namespace {

const QDate kDayOne(1900, 1, 1);
const QDate kLastDate(9999, 12, 31);

// A decimal integer part of a date text: optional sign and digits only.
bool parseDecimal(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok) return false;
    // Checks each character as well, so that the accepted form does not depend on what toInt lets
    // through.
    for (QChar c : text)
        if (!(c.isDigit() || c == u'-' || c == u'+')) return false;
    value = v;
    return true;
}

int readPart(const QString& part, int emptyValue)
{
    const QString trimmed = part.trimmed();
    if (trimmed.isEmpty()) return emptyValue;
    int value = 0;
    if (!parseDecimal(trimmed, value)) throw EConvertError::invalidInteger(trimmed);
    // A negative part becomes 0, which Validate later raises to the lowest allowed value.
    return std::max(value, 0);
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

} // namespace

TZPDate::TZPDate(QObject* parent) : QObject(parent), NullString(QStringLiteral("  .  ."))
{
    SetToday();
}

void TZPDate::SetDay(int value)
{
    if (value == m_day) return;
    // The limit comes from the month and year held now. To write a whole date through the setters,
    // set year and month first: from 15 February 2023, SetDay(31) gives 28, and a following
    // SetMonth(3) leaves 28 March.
    m_day = std::min(value, DaysInMonth());
    if (m_day <= 0) m_day = 1;
    DoChange();
}

void TZPDate::SetMonth(int value)
{
    if (value == m_month) return;
    m_month = std::clamp(value, 1, 12);
    Validate();
    DoChange();
}

void TZPDate::SetYear(int value)
{
    if (value == m_year) return;
    m_year = std::clamp(value, 1900, kLastDate.year());
    Validate();
    DoChange();
}

bool TZPDate::LeapYear() const
{
    return IsLeapYear(m_year);
}

double TZPDate::GetValue() const
{
    const int n = DayNumber();
    // The date-time number runs one ahead of the day number: 15 March 2023 is day 44999 and has
    // the value 45000.0.
    return n == 0 ? 0.0 : double(n) + 1.0;
}

void TZPDate::SetValue(double value)
{
    if (std::isnan(value)) return;
    // The clamp keeps the conversion to int in range for huge values; the upper bound lies beyond
    // the last date, which SetDayNumber then enforces. A value of 0.0 becomes -1 and gives 31
    // December 1900, not the cleared date, though both show as NullString.
    const double n = std::trunc(std::clamp(value - 1.0, -1.0, 4.0e6));
    SetDayNumber(int(n));
}

QDate TZPDate::Date() const
{
    return IsCleared() ? QDate() : QDate(m_year, m_month, std::min(m_day, DaysInMonth()));
}

void TZPDate::SetDate(const QDate& date)
{
    if (!date.isValid()) {
        Clear();
        return;
    }
    const Snapshot before = Current();
    m_day = date.day();
    m_month = date.month();
    m_year = std::min(date.year(), kLastDate.year());
    Validate();
    FireIfChanged(before);
}

void TZPDate::Assign(const TZPDate& source)
{
    const Snapshot before = Current();
    m_day = source.m_day;
    m_month = source.m_month;
    m_year = source.m_year;
    // Validate also runs on the values of a cleared source, so the result is then 1 January 1900
    // and not the cleared state.
    Validate();
    FireIfChanged(before);
}

void TZPDate::DoChange()
{
    emit OnChange(this);
}

void TZPDate::Validate()
{
    m_year = std::clamp(m_year, 1900, kLastDate.year());
    if (m_month > 12) m_month = 12;
    if (m_month < 1) m_month = 1;
    // The day comes last because its limit depends on the corrected month and year. All zeros
    // become 1 January 1900.
    ClampDay();
}

void TZPDate::ClampDay()
{
    const int days = DaysInMonth();
    if (m_day > days) m_day = days;
    if (m_day < 1) m_day = 1;
}

void TZPDate::SetToday()
{
    const QDate today = QDate::currentDate();
    m_day = today.day();
    m_month = today.month();
    m_year = today.year();
}

void TZPDate::Clear()
{
    m_day = m_month = m_year = 0;
}

void TZPDate::SetAsText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral(".  .") || text == NullString ||
        trimmed == NullString) {
        Clear();
        return;
    }
    int day, month, year;
    // The parts are read at fixed positions of the untrimmed text, so with dots the day and month
    // need two places each: "01.02.2024" works, "1.2.2024" raises the error on "1.". Missing parts
    // take defaults: "1503" is 15 March 1900, which shows as empty.
    if (!text.contains(u'.')) {
        day = readPart(text.mid(0, 2), 1);
        month = readPart(text.mid(2, 2), 1);
        year = readPart(text.mid(4, 4), 1900);
    } else {
        day = readPart(text.mid(0, 2), 1);
        month = readPart(text.mid(3, 2), 1);
        year = readPart(text.mid(6, 4), 1900);
    }
    // All three parts have been read by now, so a conversion error cannot leave a half-written
    // date. Validate then trims impossible days: "31.02.2024" becomes 29 February 2024.
    const Snapshot before = Current();
    m_day = day;
    m_month = month;
    m_year = year;
    Validate();
    FireIfChanged(before);
}

QString TZPDate::AsText() const
{
    if (IsCleared() || m_year <= 1900) return NullString;
    return twoDigits(m_day) + u'.' + twoDigits(m_month) + u'.' +
           QStringLiteral("%1").arg(m_year, 4, 10, QChar(u'0'));
}

int TZPDate::DaysInMonth() const
{
    return DaysInMonthOf(m_month, m_year);
}

int TZPDate::DaysInMonthOf(int month, int year)
{
    if (month < 1 || month > 12) return 0;
    if (month == 2) return IsLeapYear(year) ? 29 : 28;
    return (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
}

int TZPDate::DaysInYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

int TZPDate::DayNumber() const
{
    if (m_year < 1900 || m_month < 1 || m_month > 12 || m_day < 1) return 0;
    return int(kDayOne.daysTo(QDate(m_year, m_month, std::min(m_day, DaysInMonth())))) + 1;
}

void TZPDate::SetDayNumber(int n)
{
    const Snapshot before = Current();
    QDate date;
    if (n < 0)
        date = QDate(1900, 12, 31); // what the day count gives below its start
    else
        date = std::min(kDayOne.addDays(std::max(n, 1) - 1), kLastDate);
    m_day = date.day();
    m_month = date.month();
    m_year = date.year();
    Validate();
    FireIfChanged(before);
}

int TZPDate::DayOfWeek() const
{
    // 1 January 1900 was a Monday, so the remainder is the weekday itself, with 0 standing for
    // Sunday. The cleared date therefore gives 7.
    const int r = DayNumber() % 7;
    return r == 0 ? 7 : r;
}

int TZPDate::WeekNumber() const
{
    const QDate d = Date();
    return d.isValid() ? GetISOWeekNumber(d) : 0;
}

QString TZPDate::MonthName() const
{
    return MonthNameOf(m_month, LangType);
}

void TZPDate::NextDay()
{
    const Snapshot before = Current();
    if (m_day >= DaysInMonth()) {
        m_day = 1;
        if (++m_month > 12) {
            m_month = 1;
            ++m_year;
        }
    } else {
        ++m_day;
    }
    Validate();
    FireIfChanged(before);
}

void TZPDate::PrevDay()
{
    const Snapshot before = Current();
    if (m_day <= 1) {
        if (--m_month < 1) {
            m_month = 12;
            --m_year;
        }
        // The length is looked up after month and year have moved: from 1 March 2024 this gives
        // 29.
        m_day = DaysInMonthOf(m_month, m_year);
    } else {
        --m_day;
    }
    Validate();
    FireIfChanged(before);
}

void TZPDate::IncMonths(int n)
{
    if (n < 0) return DecMonths(-n);
    const Snapshot before = Current();
    // Whole years first, then at most 11 months, so one carry is enough: November 2023 plus 14 is
    // month 13 of 2024, hence January 2025. Validate shortens the day, so 31 January plus one
    // month is 28 or 29 February, and going back does not restore the 31.
    m_year += n / 12;
    m_month += n % 12;
    if (m_month > 12) {
        m_month -= 12;
        ++m_year;
    }
    Validate();
    FireIfChanged(before);
}

void TZPDate::DecMonths(int n)
{
    if (n < 0) return IncMonths(-n);
    const Snapshot before = Current();
    // Mirrors IncMonths with one borrow: February 2024 less 14 is month 0 of 2023, hence December
    // 2022.
    m_year -= n / 12;
    m_month -= n % 12;
    if (m_month < 1) {
        m_month += 12;
        --m_year;
    }
    Validate();
    FireIfChanged(before);
}

void TZPDate::IncDays(int n)
{
    SetDayNumber(DayNumber() + n);
}

void TZPDate::DecDays(int n)
{
    SetDayNumber(DayNumber() - n);
}

int TZPDate::DaysBetween(const TZPDate& other) const
{
    return DayNumber() - other.DayNumber();
}

void TZPDate::GridPosition(int& column, int& row) const
{
    const int firstWeekday = IsCleared() ? 1 : QDate(m_year, m_month, 1).dayOfWeek();
    column = DayOfWeek() - 1;
    // The days before the first of the month shift the count: March 2023 starts on a Wednesday
    // (3), so the 15th is in row (15 + 3 - 2) / 7 = 2, column 2.
    row = (m_day + firstWeekday - 2) / 7;
}

void TZPDate::SetGridPosition(int column, int row)
{
    // A cleared date has no month to lay out, so it first becomes 1 January 1900.
    if (IsCleared()) Validate();
    const int firstWeekday = QDate(m_year, m_month, 1).dayOfWeek();
    const int first = int(kDayOne.daysTo(QDate(m_year, m_month, 1))) + 1;
    // The inverse of GridPosition. Cells outside the month lead into its neighbours: row 0, column
    // 0 of March 2023 is 27 February.
    SetDayNumber(first + 7 * row + column - firstWeekday + 1);
}

QString TZPDate::MonthNameOf(int month, TLangType language)
{
    static const char* const german[] = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const char* const english[] = {"january",   "february", "march",    "april",
                                          "may",       "june",     "july",     "august",
                                          "september", "october",  "november", "december"};
    if (month < 1 || month > 12) return QString();
    // The German table holds umlauts, so the bytes must be read as UTF-8.
    return QString::fromUtf8(language == ltDeutsch ? german[month - 1] : english[month - 1]);
}

QString TZPDate::ShortDayName(int dayOfWeek, TLangType language)
{
    static const char* const german[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    static const char* const english[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    if (dayOfWeek < 1 || dayOfWeek > 7) return QString();
    return QString::fromLatin1(language == ltDeutsch ? german[dayOfWeek - 1] : english[dayOfWeek - 1]);
}

void TZPDate::FireIfChanged(const Snapshot& before)
{
    if (before.day != m_day || before.month != m_month || before.year != m_year) DoChange();
}
