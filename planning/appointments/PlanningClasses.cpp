#include "planning/appointments/PlanningClasses.h"

#include "planning/appointments/DatenTermine.h"

void RegisterPlanningClasses()
{
    RegisterTDMTermine();
}
