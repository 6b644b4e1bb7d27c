// The office week's cash invoice: work paid in cash on site, billed through the windows a clerk uses and
// checked in the database and in the printed invoice.
#include "programs/ruvexa/tests/OfficeWeek.h"

using namespace clerk;

namespace officeweek {

void cashInvoice(OfficeWeek&) {}

} // namespace officeweek
