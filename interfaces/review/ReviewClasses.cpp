/*
 * Calls the registration function of each of the five review windows, so that a single call makes
 * them known to the window factory.
 */
#include "interfaces/review/ReviewClasses.h"

#include "interfaces/review/FormACLExport.h"
#include "interfaces/review/FormBearbeitungen.h"
#include "interfaces/review/FormCloudChanges.h"
#include "interfaces/review/FormMobileChanges.h"
#include "interfaces/review/FormPrintChanges.h"

void RegisterReviewClasses()
{
    RegisterTFOMobileChanges();
    RegisterTFOBearbeitung();
    RegisterTFOCloudChanges();
    RegisterTFOPrintChanges();
    RegisterTFOACLExport();
}
