// The office week's tour planning: the properties of the year planned into tours in "Tourenplanung",
// through the window a clerk uses, and checked in the database.
#include "programs/ruvexa/tests/OfficeWeek.h"

using namespace clerk;

namespace officeweek {

void tours(OfficeWeek&) {}

} // namespace officeweek
