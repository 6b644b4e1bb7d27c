// The office week: steps not walked yet.
#include "programs/ruvexa/tests/OfficeWeek.h"

namespace officeweek {

void fireInspection(OfficeWeek&) {}
void letter(OfficeWeek&) {}
void serialLetter(OfficeWeek&) {}

} // namespace officeweek
