/*
 * Turns the results of direct calls into comparable text and installs the allocator those calls
 * use. Results come from malloc, which is set during static initialization before any test runs,
 * so take and takeDate can release them with std::free.
 */
#include "serverfunctions/tests/UdfTestSupport.h"

#include "serverfunctions/UdfSupport.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

void* allocateWithMalloc(long size)
{
    return std::malloc(static_cast<std::size_t>(size));
}

// The test binaries load the embedded engine, after which ib_util_malloc serves only the engine's own
// calls; direct calls allocate with malloc instead.
[[maybe_unused]] const bool allocatorInstalled = (rvudf::setResultAllocator(&allocateWithMalloc), true);

} // namespace

namespace udftest {

std::string take(char* text)
{
    if (!text) return "<null>";
    std::string result(text);
    std::free(text);
    return result;
}

// The time counts ten-thousandths of a second since midnight: 14:30 is 870 minutes, 52200 seconds,
// 522000000 units.
RVTimestamp date(int year, int month, int day, int hour, int minute)
{
    return rvudf::encodeDay(rvudf::Day{year, month, day},
                            static_cast<unsigned>((hour * 60 + minute) * 60) * 10000u);
}

std::string text(const RVTimestamp* value)
{
    if (!value) return "<null>";
    const rvudf::Day d = rvudf::decodeDay(*value);
    char buffer[64];
    if (value->time == 0) {
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", d.day, d.month, d.year);
    } else {
        // Reverses date: 522000000 / 10000 / 60 = 870 minutes, printed as 14:30. Seconds are cut
        // off, so times within the same minute give the same text.
        const unsigned minutes = value->time / 10000 / 60;
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02u:%02u", d.day, d.month, d.year, minutes / 60,
                      minutes % 60);
    }
    return buffer;
}

std::string takeDate(RVTimestamp* value)
{
    // The text is built before the value is freed; a null value gives "<null>", and freeing null
    // does nothing.
    std::string result = text(value);
    std::free(value);
    return result;
}

std::string declarationsName(Declarations which)
{
    return which == Declarations::Routines ? "Routinen" : "Legacy";
}

void declareFunctions(fb::Database& db, Declarations which)
{
    fb::testing::runScriptFile(db, which == Declarations::Routines ? fb::testing::serverFunctionScript()
                                                                    : fb::testing::legacyServerFunctionScript());
}

} // namespace udftest
