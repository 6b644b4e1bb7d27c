/*
 * Gathers the registrations of the findings module and windows behind a single call.
 */
#include "inspections/findings/InspectionFindingsClasses.h"

#include "inspections/findings/DatenBefund.h"
#include "inspections/findings/FormBefund.h"
#include "inspections/findings/FormFotos.h"

void RegisterInspectionFindingsClasses()
{
    RegisterTDMBefund();
    RegisterTFOBefund();
    RegisterTFOFotos();
}
