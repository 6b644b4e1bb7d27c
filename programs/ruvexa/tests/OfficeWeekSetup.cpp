// The office week: steps not walked yet.
#include "programs/ruvexa/tests/OfficeWeek.h"

namespace officeweek {

void firm(OfficeWeek&) {}
void customers(OfficeWeek&) {}

} // namespace officeweek
