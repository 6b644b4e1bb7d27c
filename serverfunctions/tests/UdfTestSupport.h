#pragma once

// Shared by the tests of the server function library: results of direct calls, dates, and a database
// that has the library's external functions declared.

#include "serverfunctions/RVUdfLib.h"

#include <QString>
#include <string>

namespace fb {
class Database;
}

namespace udftest {

// The text of a new result, which is then freed (the test binaries allocate results with malloc).
std::string take(char* text);
RVTimestamp date(int year, int month, int day, int hour = 0, int minute = 0);
// "dd.mm.yyyy" (and " hh:mm" when the time is not midnight) of a date result; new dates are freed.
std::string text(const RVTimestamp* value);
std::string takeDate(RVTimestamp* value);

// The two ways a database declares the functions: routines of the UDR module (what new databases get)
// and the legacy external functions.
enum class Declarations
{
    Routines,
    Legacy
};
std::string declarationsName(Declarations which);
void declareFunctions(fb::Database& db, Declarations which);

} // namespace udftest
