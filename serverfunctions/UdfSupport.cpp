/*
 * Allocates the results that the exports hand to the server, converts between stored timestamps
 * and calendar days, and supplies the rounding and field handling they share. New text and date
 * results take their memory through one allocation step, and a failed allocation comes back as
 * null. A date calculation decodes a timestamp to a Day, moves it by months and encodes it again.
 * The allocator pointers are the only state kept between calls, and a replacement has to be set
 * before the results it should serve.
 */
#include "serverfunctions/UdfSupport.h"

#include <ib_util.h>
#include <ibase.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

// decodeDay and encodeDay copy the bytes of one type into the other, which needs equal sizes.
static_assert(sizeof(RVTimestamp) == sizeof(ISC_QUAD), "a timestamp is the 8-byte record of the server");
static_assert(sizeof(RVTimestamp) == sizeof(ISC_TIMESTAMP));

namespace rvudf {

namespace {
ResultAllocator g_allocator = nullptr;
thread_local ResultAllocator t_allocator = nullptr;

// The calling thread's allocator goes first, then the process-wide one, then ib_util_malloc. The
// result may be null, so callers check it before writing.
void* allocateResult(std::size_t size)
{
    if (t_allocator) return t_allocator(static_cast<long>(size));
    return g_allocator ? g_allocator(static_cast<long>(size)) : ib_util_malloc(static_cast<long>(size));
}
} // namespace

void setResultAllocator(ResultAllocator allocator)
{
    g_allocator = allocator;
}

void setThreadResultAllocator(ResultAllocator allocator)
{
    t_allocator = allocator;
}

char* newText(std::string_view text, std::size_t capacity)
{
    char* buffer = static_cast<char*>(allocateResult(capacity + 1));
    if (!buffer) return nullptr;
    // The view brings no NUL of its own; the zeroed last byte ends the text, as at most capacity
    // bytes are copied.
    std::memset(buffer, 0, capacity + 1);
    // An empty view may have no data at all; copying from a null pointer is undefined even for 0 bytes.
    if (!text.empty()) std::memcpy(buffer, text.data(), std::min(text.size(), capacity));
    return buffer;
}

char* newTextOf(std::initializer_list<std::string_view> parts)
{
    std::size_t length = 0;
    for (std::string_view part : parts)
        length += part.size();
    char* buffer = newText({}, length);
    if (!buffer) return nullptr;
    char* at = buffer;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    return buffer;
}

RVTimestamp* newDate(const RVTimestamp& value)
{
    auto* result = static_cast<RVTimestamp*>(allocateResult(sizeof(RVTimestamp)));
    if (result) *result = value;
    return result;
}

Day decodeDay(const RVTimestamp& value)
{
    std::tm t{};
    ISC_QUAD quad;
    std::memcpy(&quad, &value, sizeof quad);
    isc_decode_date(&quad, &t);
    return Day{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

RVTimestamp encodeDay(const Day& day, unsigned int time)
{
    std::tm t{};
    t.tm_mday = day.day;
    t.tm_mon = day.month - 1;
    // the client library adds 1900 back in plain int arithmetic
    t.tm_year = day.year < INT_MIN + 1900 ? INT_MIN : day.year - 1900;
    ISC_QUAD quad;
    isc_encode_date(&t, &quad);
    RVTimestamp result;
    std::memcpy(&result, &quad, sizeof result);
    result.time = time;
    return result;
}

std::int64_t dayNumber(const Day& d)
{
    // the same count as the client library's, in 64 bits so that far years do not wrap
    std::int64_t month = d.month;
    std::int64_t year = d.year;
    // Years start in March here, so a leap day falls at the end and (153 * month + 2) / 5 counts
    // the days before each month. 17 November 1858 gives 0.
    if (month > 2) {
        month -= 3;
    } else {
        month += 9;
        year -= 1;
    }
    const std::int64_t c = year / 100;
    const std::int64_t ya = year - 100 * c;
    return (146097 * c) / 4 + (1461 * ya) / 4 + (153 * month + 2) / 5 + d.day + 1721119 - 2400001;
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

Day addMonths(const Day& from, long long months)
{
    long long m = from.month + months;
    long long year = from.year;
    int month;
    // An m of 14 gives one more year and month 2; 24 also gives one more year, and its remainder 0
    // stands for December.
    if (m >= 13) {
        year += (m - 1) / 12;
        month = static_cast<int>(m % 12);
        if (month == 0) month = 12;
    } else if (m <= 0) {
        // An m of 0 is December of the year before. January less 13 months gives -12, which takes
        // two years off and leaves December.
        year += m / 12 - 1;
        month = 12 - static_cast<int>((-m) % 12);
    } else {
        month = static_cast<int>(m);
    }
    // years far outside the calendar stay in range of the record's int
    if (year > INT_MAX) year = INT_MAX;
    // The margin of 1900 keeps the subtraction in encodeDay within int.
    if (year < INT_MIN + 1900) year = INT_MIN + 1900;
    Day result{static_cast<int>(year), month, from.day};
    // The day is only ever lowered, so a step cannot always be undone: 31 January plus one month
    // and back gives 28 or 29 January.
    if (month == 2) {
        if (isLeapYear(result.year)) {
            if (result.day >= 30) result.day = 29;
        } else if (result.day > 28) {
            result.day = 28;
        }
    } else if ((month == 4 || month == 6 || month == 9 || month == 11) && result.day == 31) {
        result.day = 30;
    }
    return result;
}

bool roundHalfEven(Extended value, Extended& result)
{
    // 2^63: every long double at or above it is a whole number anyway
    constexpr Extended limit = 9223372036854775808.0L;
    if (!(std::fabs(value) < limit)) return false;
    // Floor keeps the fraction from 0 to below 1 for negative values too: -2.5 gives lower -3 and
    // fraction 0.5, and as -3 is odd the result is -2.
    const Extended lower = std::floor(value);
    const Extended fraction = value - lower; // exact
    if (fraction > 0.5L) {
        result = lower + 1;
    } else if (fraction < 0.5L) {
        result = lower;
    } else {
        result = std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
    }
    return true;
}

bool truncate64(Extended value, Extended& result)
{
    constexpr Extended limit = 9223372036854775808.0L;
    if (!(std::fabs(value) < limit)) return false;
    result = std::trunc(value);
    return true;
}

std::string_view getField(std::string_view text, char sep, int n)
{
    if (n < 1) return {};
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t next = text.find(sep, start);
        if (next == std::string_view::npos) return {};
        start = next + 1;
    }
    const std::size_t end = text.find(sep, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Field 2 of a;b;c set to x gives a;x;c. Missing separators are added, so field 3 of a lone a
// gives a;;x; and the separator after the value is written even at the end of the text.
SmallText setField(std::string_view text, std::string_view value, char sep, int n)
{
    if (n < 1) return SmallText(text);
    SmallText result;
    std::size_t pos = 0;
    int separators = 0;
    // up to and including the (n-1)-th separator
    while (separators < n - 1) {
        const std::size_t next = text.find(sep, pos);
        if (next == std::string_view::npos) break;
        pos = next + 1;
        ++separators;
    }
    result.append(text.substr(0, separators < n - 1 ? text.size() : pos));
    if (separators < n - 1) {
        result.append(static_cast<std::size_t>(n - 1 - separators), sep);
        pos = text.size();
    }
    result.append(value);
    result.push_back(sep);
    // skip the old field n with its separator
    const std::size_t oldEnd = text.find(sep, pos);
    if (oldEnd != std::string_view::npos) result.append(text.substr(oldEnd + 1));
    return result;
}

std::string_view trimmed(std::string_view text)
{
    // Compared as unsigned, because Windows-1252 letters above 127, such as umlauts, are negative
    // where char is signed and would be trimmed.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace rvudf
