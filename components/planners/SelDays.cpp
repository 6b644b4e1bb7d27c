/*
 * Keeps one year's planning data in flat arrays indexed by day number and reads or writes them as
 * one binary block. Calls that take a month and a day turn them into an index through DayIndex,
 * where 0 means no such day, and the array slot is that index minus one. Moving a label or an
 * entry clears an equal one first, then writes the new place, sets m_modified and calls the
 * handler last. The year is not part of the stream, so the caller has to set it to match the data.
 */
#include "components/planners/SelDays.h"

#include "foundation/errors/ERuVexaError.h"

#include <QIODevice>

namespace {

// Byte offsets in the block: 366 flag bytes, then three label layers of 3 * 366 = 1098 bytes, so
// the entries start at 366 + 3 * 1098 = 3660 and end at 3660 + 1098 = 4758, which is kStreamSize.
// A change of kDays or of a record's width moves these numbers too.
constexpr int kFlagsAt = 0;
constexpr int kKehrtageAt = 366;
constexpr int kArbeitstageAt = 3660;

} // namespace

TSelDays::TSelDays() : m_year(QDate::currentDate().year()) {}

void TSelDays::SetYear(int year)
{
    // The working-day entries keep their slots, but the date behind a slot can shift: index 60 is
    // 1 March in a common year and 29 February in a leap year.
    if (year != m_year) ClearDays();
    m_year = year;
}

void TSelDays::ClearDays()
{
    m_flags.fill(0);
    for (auto& layer : m_kehrtage)
        layer.fill(TKehrtag{});
}

int TSelDays::DayIndex(int Month, int Day) const
{
    // A day that the month lacks in m_year, such as 29 February 2023, gives 0 as well, so callers
    // test valid() before they subtract one.
    if (Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Month, m_year)) return 0;
    int index = Day;
    // 1 March 2024 gives 1 + 31 + 29 = 61, 1 March 2023 gives 60.
    for (int m = 1; m < Month; ++m)
        index += DaysInMonth(m, m_year);
    return index;
}

int TSelDays::DayIndexOfDate(const QDate& Date) const
{
    // Without this check a date of another year would silently address the same month and day of
    // m_year.
    if (Date.year() != m_year)
        throw ERuVexaError(QStringLiteral("Different year: %1 <> %2").arg(Date.year()).arg(m_year));
    return DayIndex(Date.month(), Date.day());
}

QDate TSelDays::DateOfDay(int Index) const
{
    return QDate(m_year, 1, 1).addDays(Index - 1);
}

void TSelDays::SaveToStream(QIODevice& Stream)
{
    QByteArray bytes(kStreamSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    for (int i = 0; i < kDays; ++i) {
        out[kFlagsAt + i] = m_flags[i];
        for (int layer = 0; layer < 3; ++layer) {
            // Layer 1 of the first day lies at 366 + 1 * 1098 + 0 = 1464. A label is stored as Nr,
            // Wochentag, Monat, but an entry as Monat, Nr, Art; LoadFromStream has to use the same
            // two orders.
            unsigned char* at = out + kKehrtageAt + layer * 3 * kDays + 3 * i;
            at[0] = m_kehrtage[layer][i].Nr;
            at[1] = m_kehrtage[layer][i].Wochentag;
            at[2] = m_kehrtage[layer][i].Monat;
        }
        unsigned char* at = out + kArbeitstageAt + 3 * i;
        at[0] = m_arbeitstage[i].Monat;
        at[1] = m_arbeitstage[i].Nr;
        at[2] = m_arbeitstage[i].Art;
    }
    if (Stream.write(bytes) != kStreamSize)
        throw ERuVexaError(QStringLiteral("Der Kalender konnte nicht geschrieben werden."));
    // Reached only after a complete write, so a failed save leaves m_modified as it was.
    m_modified = false;
}

void TSelDays::LoadFromStream(QIODevice& Stream)
{
    // The whole block is read before an array is touched, which is what lets a short read throw
    // with the old contents intact.
    const QByteArray bytes = Stream.read(kStreamSize);
    if (bytes.size() != kStreamSize)
        throw ERuVexaError(
            QStringLiteral("Der Kalender ist unvollständig (%1 von %2 Bytes).").arg(bytes.size()).arg(kStreamSize));
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (int i = 0; i < kDays; ++i) {
        m_flags[i] = in[kFlagsAt + i];
        for (int layer = 0; layer < 3; ++layer) {
            const unsigned char* at = in + kKehrtageAt + layer * 3 * kDays + 3 * i;
            m_kehrtage[layer][i] = TKehrtag{at[0], at[1], at[2]};
        }
        const unsigned char* at = in + kArbeitstageAt + 3 * i;
        m_arbeitstage[i] = TArbeitstag{at[0], at[1], at[2]};
    }
    // No handler is called for the loaded days, so a view has to refresh itself, as
    // TZPCalendar::LoadFromStream does.
    m_modified = false;
}

std::uint8_t TSelDays::GetDayFlag(int Month, int Day) const
{
    const int index = DayIndex(Month, Day);
    return valid(index) ? m_flags[index - 1] : 0;
}

void TSelDays::SetDayFlag(int Month, int Day, std::uint8_t Flag)
{
    const int index = DayIndex(Month, Day);
    if (!valid(index)) return;
    m_flags[index - 1] = Flag;
    if (Flag != 0) ClearKehrtage(index);
    m_modified = true;
    // Called even when the flag already had this value.
    if (OnSelectedChanged) OnSelectedChanged(Month, Day, Flag != 0);
}

TKehrtag TSelDays::kehrtag(int layer, int index) const
{
    return valid(index) ? m_kehrtage[layer][index - 1] : TKehrtag{};
}

int TSelDays::FindKehrtag(const TKehrtag& Kehrtag) const
{
    // The first layer is searched over the whole year before the other two: a label in the first
    // layer of day 200 is found before the same label in the second layer of day 10.
    for (int i = 0; i < kDays; ++i)
        if (m_kehrtage[0][i] == Kehrtag) return i + 1;
    for (int i = 0; i < kDays; ++i)
        if (m_kehrtage[1][i] == Kehrtag || m_kehrtage[2][i] == Kehrtag) return i + 1;
    return 0;
}

// The index must already be valid here, in addKehrtag and in compactKehrtage, as none of them
// checks it.
void TSelDays::removeKehrtag(int index, const TKehrtag& label)
{
    for (auto& layer : m_kehrtage)
        if (layer[index - 1] == label) {
            layer[index - 1] = TKehrtag{};
            m_modified = true;
            break;
        }
    compactKehrtage(index);
}

void TSelDays::addKehrtag(int index, const TKehrtag& label)
{
    for (auto& layer : m_kehrtage)
        if (layer[index - 1].IsEmpty()) {
            layer[index - 1] = label;
            m_modified = true;
            break;
        }
    compactKehrtage(index);
}

// The second layer is refilled from the third before the first is refilled from the second, so a
// lone third label gets to the front in one call: (-, -, C) becomes (-, C, -) and then (C, -, -).
// HasKehrtag and KehrtagOfDate look only at the first layer and depend on this.
void TSelDays::compactKehrtage(int index)
{
    TKehrtag& first = m_kehrtage[0][index - 1];
    TKehrtag& second = m_kehrtage[1][index - 1];
    TKehrtag& third = m_kehrtage[2][index - 1];
    if (second.IsEmpty()) {
        second = third;
        third = TKehrtag{};
    }
    if (first.IsEmpty()) {
        first = second;
        second = TKehrtag{};
    }
}

void TSelDays::SetKehrtag(int Month, int Day, const TKehrtag& Kehrtag)
{
    const int index = DayIndex(Month, Day);
    if (!valid(index)) return;
    // Removal comes first, so a label set again on its own day gives up its place before it is
    // added: a day holding A, B that gets A again ends as B, A.
    if (const int old = FindKehrtag(Kehrtag); old > 0) removeKehrtag(old, Kehrtag);
    addKehrtag(index, Kehrtag);
    m_modified = true;
    if (OnKehrtagChanged) OnKehrtagChanged(Month, Day, Kehrtag);
}

bool TSelDays::HasKehrtag(int Month, int Day) const
{
    return GetKehrtag1(Month, Day).IsComplete();
}

// Leaves m_modified alone, like ClearArbeitstag; the setters that call them set it themselves.
void TSelDays::ClearKehrtage(int Index)
{
    if (!valid(Index)) return;
    for (auto& layer : m_kehrtage)
        layer[Index - 1] = TKehrtag{};
}

TArbeitstag TSelDays::GetArbeitstag(int Month, int Day) const
{
    const int index = DayIndex(Month, Day);
    return valid(index) ? m_arbeitstage[index - 1] : TArbeitstag{};
}

void TSelDays::SetArbeitstag(int Month, int Day, const TArbeitstag& Arbeitstag)
{
    const int index = DayIndex(Month, Day);
    if (!valid(index)) return;
    // Only the first equal entry is cleared. WriteArbeitstag does not look for equal ones at all,
    // so direct calls to it can put the same entry on several days.
    if (const int old = FindArbeitstag(Arbeitstag); old > 0) ClearArbeitstag(old);
    WriteArbeitstag(index, Arbeitstag);
    m_modified = true;
    if (OnArbeitstagChanged) OnArbeitstagChanged(Month, Day, Arbeitstag);
}

void TSelDays::WriteArbeitstag(int Index, const TArbeitstag& Arbeitstag)
{
    if (!valid(Index)) return;
    m_arbeitstage[Index - 1] = Arbeitstag;
    m_modified = true;
    if (Arbeitstag.Art == 2 && OnSelectedChanged) OnSelectedChanged(1, 1, true);
}

int TSelDays::FindArbeitstag(const TArbeitstag& Arbeitstag) const
{
    for (int i = 0; i < kDays; ++i)
        if (m_arbeitstage[i] == Arbeitstag) return i + 1;
    return 0;
}

bool TSelDays::HasArbeitstag(int Month, int Day) const
{
    const TArbeitstag e = GetArbeitstag(Month, Day);
    return e.Art != 0 && e.Monat != 0 && e.Nr != 0;
}

void TSelDays::ClearArbeitstag(int Index)
{
    if (valid(Index)) m_arbeitstage[Index - 1] = TArbeitstag{};
}

void TSelDays::ClearArbeitstage()
{
    m_arbeitstage.fill(TArbeitstag{});
}

void TSelDays::ClearNormaleArbeitstage()
{
    for (TArbeitstag& e : m_arbeitstage)
        if (e.Art == 1) e = TArbeitstag{};
}

// Month is compared with the Monat stored in the entry, not with the calendar month of the day, so
// the day found may lie in another month.
int TSelDays::FindArbeitstagImMonat(int Nr, int Month) const
{
    for (int i = 0; i < kDays; ++i) {
        const TArbeitstag& e = m_arbeitstage[i];
        if (e.Art == 1 && e.Nr == Nr && e.Monat == Month) return i + 1;
    }
    return 0;
}

int TSelDays::NthArbeitstag(int N) const
{
    int seen = 0;
    for (int i = 0; i < kDays; ++i) {
        const TArbeitstag& e = m_arbeitstage[i];
        // The count goes up only for entries that pass the two tests before it, so the order of
        // the conditions matters. An N of 0 or less matches nothing and gives 0.
        if (e.Art == 1 && e.Monat > 0 && ++seen == N) return i + 1;
    }
    return 0;
}

bool TSelDays::countsAsWorkingDay(const QDate& date, int index) const
{
    // The range test has to stand first because it guards both array reads.
    return valid(index) && IsArbeitstag(date) && m_flags[index - 1] == 0 && m_arbeitstage[index - 1].Art == 1;
}

int TSelDays::ArbeitstagNummer(const QDate& Date) const
{
    const int index = DayIndexOfDate(Date);
    if (!countsAsWorkingDay(Date, index)) return 0;
    int number = 0;
    // The loop includes the day itself: with counted entries at indexes 2, 3 and 5, the date with
    // index 5 gets number 3. Entries count here by their Nr, in NthArbeitstag by their Monat.
    for (int i = 0; i < index; ++i)
        if (m_arbeitstage[i].Art == 1 && m_arbeitstage[i].Nr > 0) ++number;
    return number;
}

TArbeitstag TSelDays::ArbeitstagOfDate(const QDate& Date) const
{
    const int index = DayIndexOfDate(Date);
    return countsAsWorkingDay(Date, index) ? m_arbeitstage[index - 1] : TArbeitstag{};
}

TKehrtag TSelDays::KehrtagOfDate(const QDate& Date) const
{
    const int index = DayIndexOfDate(Date);
    // Unlike countsAsWorkingDay this does not ask for a working-day entry, so a label is returned
    // even where the entry is empty.
    if (!valid(index) || !IsArbeitstag(Date) || m_flags[index - 1] != 0) return TKehrtag{};
    const TKehrtag& label = m_kehrtage[0][index - 1];
    return label.Nr != 0 ? label : TKehrtag{};
}
