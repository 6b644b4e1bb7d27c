// The office week: steps not walked yet.
#include "programs/ruvexa/tests/OfficeWeek.h"

namespace officeweek {

void reportGenerator(OfficeWeek&) {}

} // namespace officeweek
