#pragma once

#include "components/planners/Feiertage.h"

#include <QDate>
#include <array>
#include <functional>

class QIODevice;

// The planning calendar of one year: per day index (1 = 1 January .. 366) a day flag (vacation day),
// up to three sweep-day labels and one working-day entry. Stored as exactly 4758 bytes without header:
// the flags, the three label layers and the entry layer, three bytes per label or entry.
class TSelDays
{
public:
    static constexpr int kDays = 366;
    static constexpr int kStreamSize = 4758;

    using TOnKTChanged = std::function<void(int Month, int Day, const TKehrtag& Kehrtag)>;
    using TOnATChanged = std::function<void(int Month, int Day, const TArbeitstag& Arbeitstag)>;
    using TOnSelectedChanged = std::function<void(int Month, int Day, bool Value)>;

    // Empty, for the current year.
    TSelDays();

    int Year() const { return m_year; }
    // Another year clears the flags and labels (the working days stay).
    void SetYear(int year);
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Flags and labels of every day; working days and Modified stay.
    void ClearDays();
    // 0 for a month or day outside the year.
    int DayIndex(int Month, int Day) const;
    // ERuVexaError "Different year: ..." for a date of another year.
    int DayIndexOfDate(const QDate& Date) const;
    QDate DateOfDay(int Index) const;

    // The 4758 bytes at the device's position; both clear Modified. Loading fewer bytes raises and
    // leaves the set as it was.
    void SaveToStream(QIODevice& Stream);
    void LoadFromStream(QIODevice& Stream);

    std::uint8_t GetDayFlag(int Month, int Day) const;
    // A set flag clears the day's labels; the working-day entry stays.
    void SetDayFlag(int Month, int Day, std::uint8_t Flag);

    TKehrtag GetKehrtag1(int Month, int Day) const { return kehrtag(0, DayIndex(Month, Day)); }
    TKehrtag GetKehrtag2(int Month, int Day) const { return kehrtag(1, DayIndex(Month, Day)); }
    TKehrtag GetKehrtag3(int Month, int Day) const { return kehrtag(2, DayIndex(Month, Day)); }
    // Moves the label to the day (a label lives on one day only); a fourth label of a day is dropped.
    void SetKehrtag(int Month, int Day, const TKehrtag& Kehrtag);
    int FindKehrtag(const TKehrtag& Kehrtag) const;
    bool HasKehrtag(int Month, int Day) const;
    void ClearKehrtage(int Index);

    TArbeitstag GetArbeitstag(int Month, int Day) const;
    // Moves the entry to the day (an equal entry elsewhere is cleared).
    void SetArbeitstag(int Month, int Day, const TArbeitstag& Arbeitstag);
    void WriteArbeitstag(int Index, const TArbeitstag& Arbeitstag);
    int FindArbeitstag(const TArbeitstag& Arbeitstag) const;
    bool HasArbeitstag(int Month, int Day) const;
    void ClearArbeitstag(int Index);
    void ClearArbeitstage();
    // Every working day (Art 1); free days stay.
    void ClearNormaleArbeitstage();
    int FindArbeitstagImMonat(int Nr, int Month) const;
    // The day index of the n-th working day of the year; 0 when the year has fewer.
    int NthArbeitstag(int N) const;
    int ArbeitstagNummer(const QDate& Date) const;
    TArbeitstag ArbeitstagOfDate(const QDate& Date) const;
    TKehrtag KehrtagOfDate(const QDate& Date) const;

    TOnKTChanged OnKehrtagChanged;
    TOnATChanged OnArbeitstagChanged;
    TOnSelectedChanged OnSelectedChanged;

private:
    static bool valid(int index) { return index >= 1 && index <= kDays; }
    TKehrtag kehrtag(int layer, int index) const;
    void removeKehrtag(int index, const TKehrtag& label);
    void addKehrtag(int index, const TKehrtag& label);
    void compactKehrtage(int index);
    // A working day by the rules of the unit, without its flag, with a working-day entry.
    bool countsAsWorkingDay(const QDate& date, int index) const;

    int m_year;
    bool m_modified = false;
    std::array<std::uint8_t, kDays> m_flags{};
    std::array<std::array<TKehrtag, kDays>, 3> m_kehrtage{};
    std::array<TArbeitstag, kDays> m_arbeitstage{};
};
