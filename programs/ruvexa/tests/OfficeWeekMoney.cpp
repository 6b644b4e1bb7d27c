// The office week: steps not walked yet.
#include "programs/ruvexa/tests/OfficeWeek.h"

namespace officeweek {

void invoiceRun(OfficeWeek&) {}
void printInvoices(OfficeWeek&) {}
void cashInvoice(OfficeWeek&) {}
void cancelInvoice(OfficeWeek&) {}
void bankPayment(OfficeWeek&) {}
void dunning(OfficeWeek&) {}
void sepaFile(OfficeWeek&) {}
void bankReturnFile(OfficeWeek&) {}
void monthClosing(OfficeWeek&) {}
void bookingExport(OfficeWeek&) {}

} // namespace officeweek
