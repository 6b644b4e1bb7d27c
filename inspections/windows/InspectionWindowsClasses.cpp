#include "inspections/windows/InspectionWindowsClasses.h"

#include "inspections/windows/FormFBMangelkatalog.h"

void RegisterInspectionWindowsClasses()
{
    RegisterTFOFBMangelkatalog();
}
