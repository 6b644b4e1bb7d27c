#pragma once

#include <QDate>
#include <QObject>
#include <QString>

// The date value behind the calendar grid and every date edit: day, month and year kept apart and valid
// after every change, conversion to and from the platform's date-time number and to and from text, its
// own calendar arithmetic and a change event. No date lies before 1900; a date in 1900 shows as
// NullString, so the year 1900 serves as the empty marker. Clear() gives the cleared date (all three 0),
// the only state outside that rule.
//
// Change events: the three property writers fire OnChange whenever the written value differs from the
// current one (even when the clamp gives the old value back); every other operation that can move the
// date fires once, and only when day, month or year differ from their values at its start. SetToday,
// Clear and Validate never fire.
class TZPDate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Century MEMBER Century)
    Q_PROPERTY(int Day READ Day WRITE SetDay)
    Q_PROPERTY(TLangType LangType MEMBER LangType)
    Q_PROPERTY(bool LeapYear READ LeapYear)
    Q_PROPERTY(int Month READ Month WRITE SetMonth)
    Q_PROPERTY(double Value READ GetValue WRITE SetValue)
    Q_PROPERTY(int Year READ Year WRITE SetYear)
    Q_PROPERTY(QString NullString MEMBER NullString)

public:
    enum TLangType
    {
        ltEnglish,
        ltDeutsch
    };
    Q_ENUM(TLangType)

    // Today, English month names, NullString "  .  .".
    explicit TZPDate(QObject* parent = nullptr);

    bool Century = false; // stored only
    TLangType LangType = ltEnglish;
    QString NullString;

    int Day() const { return m_day; }
    int Month() const { return m_month; }
    int Year() const { return m_year; }
    void SetDay(int value);
    void SetMonth(int value);
    void SetYear(int value);
    bool LeapYear() const;

    // Whole days as the platform's date-time number (1 January 1900 = 2.0); 0.0 for the cleared date.
    double GetValue() const;
    // The date of the day number trunc(value - 1); any value below 2.0 gives a date in 1900.
    void SetValue(double value);
    // The date as a QDate; invalid for the cleared date. SetDate of an invalid date clears.
    QDate Date() const;
    void SetDate(const QDate& date);

    void Assign(const TZPDate& source);
    void DoChange();
    void Validate();
    void SetToday();
    void Clear();
    bool IsCleared() const { return m_day == 0 && m_month == 0 && m_year == 0; }

    // "dd.mm.yyyy" or "ddmmyyyy"; an empty text, ".  ." or NullString clear the date. A part that is no
    // integer raises EConvertError and leaves the date as it was.
    void SetAsText(const QString& text);
    QString AsText() const;

    int DaysInMonth() const;
    static int DaysInMonthOf(int month, int year);
    static int DaysInYear(int year);
    // 1 January 1900 = 1; the cleared date has 0.
    int DayNumber() const;
    void SetDayNumber(int n);
    // 1 Monday .. 7 Sunday
    int DayOfWeek() const;
    // ISO week number (weeks from Monday).
    int WeekNumber() const;
    QString MonthName() const;
    void NextDay();
    void PrevDay();
    void IncMonths(int n);
    void DecMonths(int n);
    void IncDays(int n);
    void DecDays(int n);
    int DaysBetween(const TZPDate& other) const;
    // Cell in a month grid: column 0 = Monday; row 0 holds the first of the month.
    void GridPosition(int& column, int& row) const;
    void SetGridPosition(int column, int row);

    // The name tables of the calendar grid, indexed from 1: German ("Jänner" ...) or English (lower case).
    static QString MonthNameOf(int month, TLangType language);
    static QString ShortDayName(int dayOfWeek, TLangType language);

signals:
    void OnChange(TZPDate* sender);

private:
    struct Snapshot
    {
        int day, month, year;
    };
    Snapshot Current() const { return {m_day, m_month, m_year}; }
    void FireIfChanged(const Snapshot& before);
    void ClampDay();

    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
};
