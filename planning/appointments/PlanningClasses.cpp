#include "planning/appointments/PlanningClasses.h"

#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "planning/appointments/DatenMitarbeiter.h"
#include "planning/appointments/DatenTerminKategorie.h"
#include "planning/appointments/DatenTerminReminder.h"
#include "planning/appointments/DialogAufgabe.h"
#include "planning/appointments/DialogNeueAufgabe.h"
#include "planning/appointments/DialogTerminErledigt.h"
#include "planning/appointments/FormMitarbeiter.h"
#include "planning/appointments/FormTerminChangeReminder.h"
#include "planning/appointments/FormTerminKategorie.h"
#include "planning/appointments/DatenTerminChangeBasis.h"
#include "planning/appointments/DatenTermine.h"
#include "planning/appointments/DialogArbeitsdatum.h"
#include "planning/appointments/DialogDatum.h"
#include "planning/appointments/DatenTerminChangeObjekt.h"
#include "planning/appointments/FormKehrplanText.h"
#include "planning/appointments/FormObjektTermine.h"
#include "planning/appointments/FormTerminChangeBasis.h"
#include "planning/appointments/FormTerminAuswahl.h"
#include "planning/appointments/MessageArbeitEintragen.h"
#include "planning/appointments/MessageChangeKehrung.h"
#include "planning/appointments/MessageDatum.h"
#include "planning/appointments/MessageTermin.h"
#include "planning/appointments/MessageTerminErledigt.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

void RegisterPlanningClasses()
{
    RegisterTDMTermine();
    // The appointment and date dialogs: those behind the object window's and the work list's seams,
    // and those their later callers make by class name.
    RegisterTMSTermin();
    RegisterTMSTerminErledigt();
    RegisterTMSArbeitEintragen();
    RegisterTDLGArbeitsdatum();
    RegisterWerteDialoge();
    RegisterTFOKehrplanText();
    RegisterTFOTerminAuswahl();
    RegisterWindowClass(QStringLiteral("TMSDatum"),
                        [](QWidget* owner) -> QWidget* { return new TMSDatum(owner); });
    RegisterWindowClass(QStringLiteral("TMSDatumDialog"),
                        [](QWidget* owner) -> QWidget* { return new TMSDatumDialog(owner); });
    RegisterWindowClass(QStringLiteral("TDLGDatum"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TDLGDatum>(owner); });
    // The appointment editor's module and the one-off service of a done task.
    RegisterTDMTerminChange();
    RegisterTDMExecLeistungZuEvidenz();
    RegisterTFOTerminChange();
    // The property's appointment list, which the property input module and the object window ask for.
    RegisterTDMTerminChangeObjekt();
    RegisterTFOObjektTermine();
    // The appointment types, the task and work dialogs, the reminder and the employees.
    RegisterTDMTerminKategorie();
    RegisterTFOTerminKategorie();
    RegisterAufgabeDialoge();
    RegisterTDLGNeueAufgabe();
    RegisterTDLGTerminEintragen();
    RegisterTDMTerminReminder();
    RegisterTFOTerminChangeReminder();
    RegisterTDMMitarbeiter();
    RegisterTFOMitarbeiter();
}
