#include "inspections/findings/InspectionFindingsClasses.h"

#include "inspections/findings/DatenBefund.h"
#include "inspections/findings/FormBefund.h"

void RegisterInspectionFindingsClasses()
{
    RegisterTDMBefund();
    RegisterTFOBefund();
}
