// Date lists: slot m (1..12) is the text after the (m-1)-th "+" up to the next one; a filled slot holds
// "ddmm". Attempt lists have the same form. Also the conversions between days and dates and the next
// measurement and test dates of appliances.

#include "serverfunctions/KehrSchema.h"
#include "serverfunctions/UdfSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace rvudf;

namespace {

// Twelve slots of four characters and the eleven "+" between them take 59 characters, so a full
// list of "ddmm" days fits within this limit.
constexpr std::size_t ListLength = 60;
constexpr char Sep = '+';
// Every position above this one gives the same list once it is cut to 60 characters.
constexpr int LastUsefulPosition = 62;

// Reads a list under the same 60-character limit that newList writes with, so one function's
// result can be the next one's argument without being cut differently.
std::string_view listArg(const char* list)
{
    return textArg(list, ListLength);
}

char* newList(std::string_view list)
{
    return newText(list, ListLength);
}

// Dates in 1940 or earlier are no date for the date lists.
bool isListDate(const Day& day)
{
    return day.year > 1940;
}

// Pads both numbers to two digits, so 5 March gives "0503". The buffer is larger than two ints of
// any value need.
SmallText ddmm(const Day& day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2d%.2d", day.day, day.month);
    return SmallText(text);
}

// Shared by the functions that put a date into a list. A position below 1 returns the list
// unchanged. With replace false an existing entry wins over the new date; with replace true the
// new date wins. The filled test does not trim, so a slot of blanks counts as filled here.
SmallText writeSlot(std::string_view list, const RVTimestamp* datum, int position, bool replace)
{
    if (position < 1) return SmallText(list);
    position = std::min(position, LastUsefulPosition);
    const Day day = decodeDay(dateArg(datum));
    // A date that is no list date empties the slot even when replace is false, so this test has to
    // stay ahead of the one that protects filled slots.
    if (!isListDate(day)) return setField(list, {}, Sep, position);
    if (!replace && !getField(list, Sep, position).empty()) return SmallText(list);
    return setField(list, ddmm(day), Sep, position);
}

// Slot m shown as "dd.mm"; empty for an empty or absent slot and a month outside 1..12.
SmallText slotAsDay(std::string_view list, int monat)
{
    if (monat < 1 || monat > 12) return {};
    const std::string_view slot = getField(list, Sep, monat);
    if (slot.empty()) return {};
    SmallText day(slot.substr(0, 2));
    day.push_back('.');
    // substr throws when its start lies beyond the end, so the start is held to the slot's length:
    // "0503" gives "05.03", and a one-character slot "5" gives "5.".
    day.append(slot.substr(std::min<std::size_t>(2, slot.size()), 2));
    return day;
}

// Finds the day together with the "+" that closes its slot and derives the slot number from the
// separators before the match. In "0503++1207+" the key "1207+" is found at index 6 with two "+"
// before it, so the result is 3. 0 means not found.
int monatFuerDatum(std::string_view list, std::string_view tag)
{
    SmallText key(tag);
    key.push_back(Sep);
    const std::size_t at = list.find(key.view());
    if (at == std::string_view::npos) return 0;
    return 1 + static_cast<int>(std::count(list.begin(), list.begin() + at, Sep));
}

// A slot is filled when the character after its opening "+" is neither "+" nor the end.
bool slotFilled(std::string_view list, int m)
{
    // Steps over m - 1 separators; a list with fewer of them does not reach slot m, which then
    // counts as not filled.
    std::size_t pos = 0;
    for (int i = 1; i < m; ++i) {
        const std::size_t next = list.find(Sep, pos);
        if (next == std::string_view::npos) return false;
        pos = next + 1;
    }
    return pos < list.size() && list[pos] != Sep;
}

// Stricter than slotFilled: a slot holding only blanks has no day.
bool slotHasDay(std::string_view list, int m)
{
    return !trimmed(getField(list, Sep, m)).empty();
}

// The next-date rule of measurements and tests. L is the last date (absent up to 1900), B the reference
// date; D starts on L's day and moves on by Monate months until it is not before B + Tage days. Without
// L, B moved once by Monate months. With the 1990 replacement a result in 1900 (the no-date value among
// them) becomes 1 January 1990.
RVTimestamp nextDate(const RVTimestamp& last, const RVTimestamp& reference, int monate, int tage,
                     bool replace1990)
{
    long long distance = tage;
    // A Tage of -1 asks for a lead time derived from the interval, 30 days for every three months:
    // Monate 12 gives 120 days and Monate 6 gives 60.
    if (tage == -1) distance = static_cast<long long>(std::trunc(static_cast<Extended>(monate) / 3 * 30));
    Day result = NoDay;
    unsigned int time = 0;
    const Day lastDay = decodeDay(last);
    if (lastDay.year > 1900) {
        // The loop below ends only because every step moves forward; a step of 0 months would
        // repeat the same day without end. With a last date and Monate of 1 or less the result
        // stays NoDay.
        if (monate > 1) {
            // The sum is formed in 64 bits so that a large Tage cannot overflow the day number.
            const std::int64_t target = static_cast<std::int64_t>(reference.date) + distance;
            Day d = lastDay;
            for (;;) {
                const std::int64_t n = dayNumber(d);
                // D stands for midnight, so on the target day itself it is still before a
                // reference that has a time of day. With Monate 12, Tage 0, last date 10 March
                // 2020 and reference 10 March 2022 at midnight the result is 10 March 2022; at
                // 08:00 it is 10 March 2023.
                const bool before = n < target || (n == target && reference.time > 0);
                // the database's calendar ends with the year 9999: no need to walk further
                if (!before || d.year > 9999) break;
                d = addMonths(d, monate);
            }
            result = d;
        }
    } else {
        const Day referenceDay = decodeDay(reference);
        if (referenceDay.year > 1900) {
            // Tage plays no part without a last date, and only this branch carries the reference's
            // time of day into the result.
            result = addMonths(referenceDay, monate);
            time = reference.time;
        }
    }
    if (replace1990 && result.year == 1900) {
        result = Day{1990, 1, 1};
        time = 0;
    }
    return encodeDay(result, time);
}

// Decides in a fixed order: an inactive appliance has no date, then a fixed date still ahead wins,
// and only then is the interval calculated. With mitLetzter false the last test is treated as
// absent, so nextDate counts once from the reference date.
RVTimestamp pruefdatum(const RVTimestamp* LetztePruefung, const RVTimestamp* Bezugsdatum,
                       const RVTimestamp* Festdatum, const int* Monate, const int* Tage, const char* Aktiv,
                       bool mitLetzter)
{
    if (firstChar(Aktiv) != 'J') return noDate();
    const RVTimestamp reference = dateArg(Bezugsdatum);
    const RVTimestamp fixed = dateArg(Festdatum);
    // Days are compared without their times. A fixed date on the reference day or earlier is
    // ignored and the interval decides.
    if (fixed.date > reference.date) return fixed;
    const RVTimestamp last = mitLetzter ? dateArg(LetztePruefung) : noDate();
    return nextDate(last, reference, intArg(Monate), intArg(Tage), true);
}

// A whole number: leading blanks, an optional sign, at least one digit and nothing else.
bool wholeNumber(std::string_view text, int& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    // No overflow check is made: DatumAusTag passes pieces of at most two characters. A new caller
    // with longer text would need one.
    int v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    // Written only on success, so a failed call leaves the caller's variable as it was.
    value = negative ? -v : v;
    return true;
}

} // namespace

extern "C" {

// Fills a slot only when it is empty; a day already entered stays.
char* SetzeDatumStr(const char* Datumsliste, const RVTimestamp* Datum, const int* Position)
{
    return newList(writeSlot(listArg(Datumsliste), Datum, intArg(Position), false));
}

// Overwrites the slot whatever it holds, and empties it when the date is no list date.
char* ErsetzeDatumStr(const char* Datumsliste, const RVTimestamp* Datum, const int* Position)
{
    return newList(writeSlot(listArg(Datumsliste), Datum, intArg(Position), true));
}

// Enters the date in the slot of its own month, or in the following one when that is taken. With
// "0501" in slot 1, 20 January goes to slot 2 as "2001".
char* SetzePlanDatum(const char* Datumsliste, const RVTimestamp* Datum)
{
    const std::string_view list = listArg(Datumsliste);
    const Day day = decodeDay(dateArg(Datum));
    int target = day.month;
    // Moves on by one slot at most, and writeSlot then replaces whatever the next slot holds.
    // December has no following slot, so its own entry is replaced.
    if (target >= 1 && target <= 11 && !getField(list, Sep, target).empty()) ++target;
    return newList(writeSlot(list, Datum, target, true));
}

// The additional list wins slot by slot, while its empty or blank slots leave the first list's
// entry alone: "0501+1002" merged with "+1502" keeps "0501" and gets "1502" in slot 2.
char* MergeKehrTag(const char* Datumsliste, const char* Zusatzliste)
{
    SmallText list(listArg(Datumsliste));
    const std::string_view extra = listArg(Zusatzliste);
    for (int m = 1; m <= 12; ++m) {
        const std::string_view slot = trimmed(getField(extra, Sep, m));
        if (!slot.empty()) list = setField(list.view(), slot, Sep, m);
    }
    return newList(list);
}

char* KehrDatumImMonat(const char* Datumsliste, const int* Monat)
{
    return newText(slotAsDay(listArg(Datumsliste), intArg(Monat)), 5);
}

// The result is a slot number and can exceed 12 when the list has more than eleven separators, so
// callers check the range before using it as a month.
int MonatFuerDatum(const char* Datumsliste, const char* Tag)
{
    // the list's whole buffer of 61 bytes is searched, the day for at most 5 characters
    return monatFuerDatum(textArg(Datumsliste, ListLength + 1), textArg(Tag, 5));
}

// Derives a schedule from the list alone: entries only in slots 1 and 3 give "TFTFFFFFFFFF".
char* KehrungNachDatum(const char* Datumsliste)
{
    const std::string_view list = listArg(Datumsliste);
    char result[SchemaLength];
    for (int m = 1; m <= 12; ++m)
        result[m - 1] = trimmed(slotAsDay(list, m).view()).empty() ? 'F' : 'T';
    return newText(std::string_view(result, SchemaLength), SchemaLength);
}

// Marks due sweeps as done where the list has an entry. Only "T" changes; refused, special-price
// and other months keep their character even when their slot is filled.
char* SetzeKehrung(const char* Datumsliste, const char* Schema)
{
    const std::string_view list = listArg(Datumsliste);
    SmallText schema(textArg(Schema, SchemaLength));
    for (std::size_t i = 0; i < schema.size(); ++i)
        if (schema[i] == 'T' && slotFilled(list, static_cast<int>(i) + 1)) schema[i] = 'S';
    return newText(schema, SchemaLength);
}

// Moves the sweeps of a schedule to the months that have dates, keeping their order and their
// characters. With "T" in months 3 and 9 and filled slots 2, 4 and 9, one slot is spare: month 3
// takes slot 2, because slot 4 is no nearer, and month 9 passes over slot 4 to take slot 9.
char* SetzeKehrStr(const char* Schema, const char* Datumsliste)
{
    const std::string_view schema = textArg(Schema, SchemaLength);
    const std::string_view list = listArg(Datumsliste);
    auto schemaChar = [&](int m) {
        return static_cast<std::size_t>(m) <= schema.size() ? schema[m - 1] : ' ';
    };

    // Indexed by month from 1 to 12; element 0 is unused.
    bool filled[13] = {};
    int sweeps = 0;
    int days = 0;
    for (int m = 1; m <= 12; ++m) {
        if (monthCode(schemaChar(m)) > 0) ++sweeps;
        filled[m] = !getField(list, Sep, m).empty();
        if (filled[m]) ++days;
    }
    int spare = days - sweeps;
    // With fewer dates than sweeps not every sweep could get its own slot, so the schedule is
    // returned unchanged.
    if (spare < 0) return newText(schema, SchemaLength);

    char result[SchemaLength];
    std::fill(std::begin(result), std::end(result), 'F');
    // Each sweep month moves to the nearest filled slot at or after the previous choice; a filled slot
    // is passed over only while spare filled slots remain.
    int j = 1;
    int k = 0;
    for (int m = 1; m <= 12; ++m) {
        if (monthCode(schemaChar(m)) == 0) continue;
        // Two months are at most 11 apart, so 12 lets the first filled slot be taken as a
        // candidate. A later slot must be strictly nearer, so a tie keeps the earlier one.
        int best = 12;
        for (; j <= 12; ++j) {
            if (!filled[j]) continue;
            const int distance = j > m ? j - m : m - j;
            if (distance < best && spare >= 0) {
                k = j;
                best = distance;
                --spare;
            } else {
                // Each accepted candidate lowered spare, including the one finally kept. This
                // gives that one back, so that spare falls only by the slots passed over.
                ++spare;
                break;
            }
        }
        if (k > 0) {
            result[k - 1] = schemaChar(m);
            // The search resumes directly behind the chosen slot, so the slot just rejected is
            // offered to the next sweep and no slot is used twice.
            j = k + 1;
        }
    }
    return newText(std::string_view(result, SchemaLength), SchemaLength);
}

// Returns the schedule code of the month whose slot holds the day, or 0 when the day is not in the
// list or the employee filter does not match.
int KehrungAmDatum(const char* Schema, const char* Datumsliste, const char* Tag, const char* Mitarbeiterliste,
                   const char* ObjektMitarbeiter, const char* Filter)
{
    const int m = MonatFuerDatum(Datumsliste, Tag);
    if (m < 1 || m > 12) return 0;
    const char filter = firstChar(Filter);
    if (filter != ' ') {
        const std::string_view employees = textArg(Mitarbeiterliste, SchemaLength);
        const char c = static_cast<std::size_t>(m) <= employees.size() ? employees[m - 1] : ' ';
        // A month without its own employee falls back to the employee of the object. A blank
        // filter skips this test altogether.
        if (c != filter && !(c == ' ' && firstChar(ObjektMitarbeiter) == filter)) return 0;
    }
    return kehrungImMonat(textArg(Schema, SchemaLength), m);
}

int ErstesKehrMonat(const char* Datumsliste)
{
    const std::string_view list = listArg(Datumsliste);
    for (int m = 1; m <= 12; ++m)
        if (slotHasDay(list, m)) return m;
    return 0;
}

int LetztesKehrMonat(const char* Datumsliste)
{
    const std::string_view list = listArg(Datumsliste);
    for (int m = 12; m >= 1; --m)
        if (slotHasDay(list, m)) return m;
    return 0;
}

// Reads as far as the digits go, unlike wholeNumber: "3x" gives 3, and an empty slot gives 0. The
// cut to six characters keeps the value within an int.
int VersuchImMonat(const char* Versuche, const int* Monat)
{
    const int monat = intArg(Monat);
    if (monat < 1 || monat > 12) return 0;
    const std::string_view slot = getField(textArg(Versuche, 36), Sep, monat).substr(0, 6);
    std::size_t i = 0;
    while (i < slot.size() && slot[i] == ' ')
        ++i;
    bool negative = false;
    if (i < slot.size() && (slot[i] == '+' || slot[i] == '-')) negative = slot[i++] == '-';
    int value = 0;
    for (; i < slot.size() && slot[i] >= '0' && slot[i] <= '9'; ++i)
        value = value * 10 + (slot[i] - '0');
    return negative ? -value : value;
}

// Accepts "0503" and "05.03"; the dot only shifts the start of the month from index 2 to 3. Day
// and month need two places each, so "5.3" fails on "5." and gives the no-date value.
RVTimestamp* DatumAusTag(const char* Tag, const int* Jahr)
{
    const std::string_view tag = textArg(Tag, 6);
    const bool dotted = tag.find('.') != std::string_view::npos;
    Day day{intArg(Jahr), 0, 0};
    if (!wholeNumber(tag.substr(0, 2), day.day) ||
        !wholeNumber(tag.substr(std::min<std::size_t>(dotted ? 3 : 2, tag.size()), 2), day.month))
        return newDate(noDate());
    return newDate(encodeDay(day));
}

// Gives "ddmm" without a dot, the form of a list slot, and an empty text for a date of 1940 or
// earlier.
char* TagAusDatum(const RVTimestamp* Datum)
{
    const Day day = decodeDay(dateArg(Datum));
    return newText(isListDate(day) ? ddmm(day).view() : std::string_view(), 4);
}

// The 1940 limit of the date lists does not apply here; the decoded year is returned as it is.
int JahrAusDatum(const RVTimestamp* Datum)
{
    return decodeDay(dateArg(Datum)).year;
}

// Passes false for the 1990 replacement, so unlike the test dates a measurement date can stay at
// the no-date value.
const RVTimestamp* CalcMessdatum(const RVTimestamp* LetzteMessung, const RVTimestamp* Bezugsdatum,
                                 const int* Monate, const int* Tage)
{
    return threadDate(
        nextDate(dateArg(LetzteMessung), dateArg(Bezugsdatum), intArg(Monate), intArg(Tage), false));
}

const RVTimestamp* CalcPruefdatum(const RVTimestamp* LetztePruefung, const RVTimestamp* Bezugsdatum,
                                  const RVTimestamp* Festdatum, const int* Monate, const int* Tage,
                                  const char* Aktiv)
{
    return threadDate(pruefdatum(LetztePruefung, Bezugsdatum, Festdatum, Monate, Tage, Aktiv, true));
}

// Only "N" leaves the last test out; any other character gives the same result as CalcPruefdatum.
const RVTimestamp* GetPruefdatum(const RVTimestamp* LetztePruefung, const RVTimestamp* Bezugsdatum,
                                 const RVTimestamp* Festdatum, const int* Monate, const int* Tage,
                                 const char* Aktiv, const char* MitLetzter)
{
    return threadDate(pruefdatum(LetztePruefung, Bezugsdatum, Festdatum, Monate, Tage, Aktiv,
                                 firstChar(MitLetzter) != 'N'));
}

int PruefungFaellig(const RVTimestamp* LetztePruefung, const RVTimestamp* Bezugsdatum,
                    const RVTimestamp* Festdatum, const RVTimestamp* VonDatum, const RVTimestamp* BisDatum,
                    const int* Monate, const int* Tage, const char* Aktiv, const char* MitLetzter)
{
    // Must come first: for an inactive appliance pruefdatum returns the no-date value, which would
    // otherwise be compared with the period like a real date.
    if (firstChar(Aktiv) != 'J') return 0;
    const int von = dateArg(VonDatum).date;
    const int bis = dateArg(BisDatum).date;
    const RVTimestamp fixed = dateArg(Festdatum);
    // Both ends of the period count, and times of day are ignored.
    if (dateArg(Bezugsdatum).date < fixed.date) return von <= fixed.date && fixed.date <= bis ? 1 : 0;
    const RVTimestamp due =
        pruefdatum(LetztePruefung, Bezugsdatum, Festdatum, Monate, Tage, Aktiv, firstChar(MitLetzter) != 'N');
    // An active appliance for which no date can be calculated has 1 January 1990 here, so it is
    // due only in a period that includes that day.
    return von <= due.date && due.date <= bis ? 1 : 0;
}

} // extern "C"
