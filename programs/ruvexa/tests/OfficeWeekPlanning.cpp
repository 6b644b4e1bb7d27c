// The office week: steps not walked yet.
#include "programs/ruvexa/tests/OfficeWeek.h"

namespace officeweek {

void routes(OfficeWeek&) {}
void calendarAppointment(OfficeWeek&) {}
void dayList(OfficeWeek&) {}
void workDone(OfficeWeek&) {}

} // namespace officeweek
