#include "planning/employeecalendar/EmployeeCalendarClasses.h"

#include "planning/employeecalendar/DatenExecEvidenz.h"
#include "planning/employeecalendar/DatenLadeTagestermine.h"
#include "planning/employeecalendar/DatenLeistungsEinteilung.h"
#include "planning/employeecalendar/DatenMitarbeiterkalender.h"
#include "planning/employeecalendar/DatenMitarbeiterkalenderRuvexa.h"
#include "planning/employeecalendar/DatenTageslisteKorrigieren.h"
#include "planning/employeecalendar/FormArbeitseinteilung.h"
#include "planning/employeecalendar/FormMitarbeiterKalender.h"
#include "planning/employeecalendar/FormMitarbeiterKalenderRuvexa.h"
#include "planning/employeecalendar/FormTageslisteKorrigieren.h"

void RegisterEmployeeCalendarClasses()
{
    RegisterTDMLadeTagesTermine();
    RegisterTDMMitarbeiterkalender();
    RegisterTDMMitarbeiterkalenderRuvexa();
    RegisterTDMTageslisteKorrigieren();
    RegisterTageslisteKorrigierenWindow();
    RegisterTDMExecEvidenz();
    RegisterArbeitseinteilungWindow();
    RegisterTDMLeistungsEinteilung();
    RegisterMitarbeiterkalenderWindow();
    RegisterMitarbeiterkalenderRuvexaWindow();
}
