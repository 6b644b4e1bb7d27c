#pragma once

// What all exports of the server function library share: reading arguments, allocating results, the
// per-thread result buffers, dates and rounding. Internal to the library (and its tests).

#include "serverfunctions/RVUdfLib.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace rvudf {

// ---- arguments

// A text argument of at most maxChars characters (up to its NUL); empty for a null pointer.
inline std::string_view textArg(const char* text, std::size_t maxChars)
{
    if (!text) return {};
    std::size_t n = 0;
    while (n < maxChars && text[n] != '\0')
        ++n;
    return std::string_view(text, n);
}
// A text argument without a declared length.
inline std::string_view textArg(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}
inline int intArg(const int* value)
{
    return value ? *value : 0;
}
inline double doubleArg(const double* value)
{
    return value ? *value : 0.0;
}
// The first character of a text argument, NUL for an empty text.
inline char firstChar(const char* text)
{
    return text ? text[0] : '\0';
}

// A text of at most 256 characters on the stack, so that the schedule and date-list functions allocate
// nothing but their result. Appending beyond the capacity cuts the text (their texts stay far below it).
class SmallText
{
public:
    static constexpr std::size_t Capacity = 256;

    SmallText() = default;
    explicit SmallText(std::string_view text) { append(text); }

    void append(std::string_view text)
    {
        const std::size_t n = text.size() < Capacity - m_size ? text.size() : Capacity - m_size;
        for (std::size_t i = 0; i < n; ++i)
            m_data[m_size++] = text[i];
    }
    void append(std::size_t count, char c)
    {
        while (count-- > 0 && m_size < Capacity)
            m_data[m_size++] = c;
    }
    void push_back(char c) { append(1, c); }
    std::size_t size() const { return m_size; }
    char& operator[](std::size_t i) { return m_data[i]; }
    std::string_view view() const { return std::string_view(m_data, m_size); }
    operator std::string_view() const { return view(); }

private:
    char m_data[Capacity];
    std::size_t m_size = 0;
};

// ---- results

// A zero-filled buffer of capacity + 1 bytes from the server's allocator (ib_util_malloc), holding the
// text cut to capacity characters. Null when no memory is left, which the server reads as Null.
char* newText(std::string_view text, std::size_t capacity);
// The parts one after the other in one new buffer of exactly their length.
char* newTextOf(std::initializer_list<std::string_view> parts);
RVTimestamp* newDate(const RVTimestamp& value);

// Replaces ib_util_malloc for new results (null restores it). Tests only: once an embedded engine is
// loaded in a process, ib_util_malloc allocates from the engine's pools and works only inside the
// engine's own calls.
using ResultAllocator = void* (*)(long);
void setResultAllocator(ResultAllocator allocator);
// The same for the calling thread only, ahead of the process-wide one (null ends it): the routine
// module copies every result into the engine's message and keeps the new results in a buffer of the
// thread instead.
void setThreadResultAllocator(ResultAllocator allocator);

// Per-thread results. The text buffer starts at 4096 bytes; a text of length L needs L + 1 bytes: when
// the buffer is smaller than that, or more than 4096 bytes larger, it becomes the smallest multiple of
// 4096 that holds the text.
const char* threadText(std::string_view text);
const RVTimestamp* threadDate(const RVTimestamp& value);
// The capacity of the calling thread's text buffer, 0 before its first text result.
std::size_t threadTextCapacity();

// Forgets the cached federal-state code, so that the next GetLand reads the registry again.
void resetLandCache();

// ---- dates

// A calendar day as the Firebird client library breaks it down; day and month are not validated, so
// 0 January 1900 is 31 December 1899, the no-date value.
struct Day
{
    int year = 1900;
    int month = 1;
    int day = 0;
};
constexpr Day NoDay{1900, 1, 0};

Day decodeDay(const RVTimestamp& value);
// Encodes with the given time of day; a day beyond its month runs on into the next month.
RVTimestamp encodeDay(const Day& day, unsigned int time = 0);
// The day number of a calendar day, without the 32-bit limit of the stored value.
std::int64_t dayNumber(const Day& day);
inline RVTimestamp noDate()
{
    return encodeDay(NoDay);
}
inline RVTimestamp dateArg(const RVTimestamp* value)
{
    return value ? *value : RVTimestamp{0, 0};
}

bool isLeapYear(int year);
// The month-step rule of the date arithmetic: months carried into the year, the day clamped to the
// length of the new month (February 28 or 29, April, June, September and November 30).
Day addMonths(const Day& day, long long months);

// ---- numbers

using Extended = long double; // the 80-bit extended format of the x87 unit

// Rounds half to even to a whole number of at most 64 bits; false (value untouched) for a value outside
// that range or not a number. Independent of the floating-point unit's rounding mode.
bool roundHalfEven(Extended value, Extended& result);
// Cuts toward zero to a whole number of at most 64 bits; false outside that range.
bool truncate64(Extended value, Extended& result);

// Field n (1-based) of a text whose fields are separated by sep; empty when n < 1 or absent.
std::string_view getField(std::string_view text, char sep, int n);
// The text with field n replaced: the text up to its (n-1)-th separator (separators added when there are
// fewer), the value, one separator, then the text after the old field n. Unchanged for n < 1.
SmallText setField(std::string_view text, std::string_view value, char sep, int n);
// Without leading and trailing characters up to the blank (control characters and blanks).
std::string_view trimmed(std::string_view text);

} // namespace rvudf
