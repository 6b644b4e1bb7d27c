#include "inspections/findings/InspectionFindingsClasses.h"

#include "inspections/findings/DatenBefund.h"

void RegisterInspectionFindingsClasses()
{
    RegisterTDMBefund();
}
