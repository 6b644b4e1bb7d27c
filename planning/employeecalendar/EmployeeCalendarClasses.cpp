#include "planning/employeecalendar/EmployeeCalendarClasses.h"

#include "planning/employeecalendar/DatenLadeTagestermine.h"

void RegisterEmployeeCalendarClasses()
{
    RegisterTDMLadeTagesTermine();
}
