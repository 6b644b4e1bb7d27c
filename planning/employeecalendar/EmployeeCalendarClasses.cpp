#include "planning/employeecalendar/EmployeeCalendarClasses.h"

#include "planning/employeecalendar/DatenLadeTagestermine.h"
#include "planning/employeecalendar/DatenMitarbeiterkalender.h"

void RegisterEmployeeCalendarClasses()
{
    RegisterTDMLadeTagesTermine();
    RegisterTDMMitarbeiterkalender();
}
