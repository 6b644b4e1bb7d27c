/*
 * Gathers the registrations of the inspection windows in one function, so that a program needs a
 * single call and none of their headers.
 */
#include "inspections/windows/InspectionWindowsClasses.h"

#include "inspections/windows/DialogFeuerbeschau.h"
#include "inspections/windows/DialogFeuerbeschauObjekt.h"
#include "inspections/windows/FormCSVImportMangel.h"
#include "inspections/windows/FormFBMangelkatalog.h"
#include "inspections/windows/FormFeuerbeschau.h"
#include "inspections/windows/FormMangelDetail.h"
#include "inspections/windows/FormMangelkatalog.h"
#include "inspections/windows/FrameBasisFeuerbeschau.h"
#include "inspections/windows/FrameEvidenzen.h"
#include "inspections/windows/FrameGridEvidenzen.h"
#include "inspections/windows/FrameKesselAufgabe.h"
#include "inspections/windows/FrameMangel.h"
#include "inspections/windows/MessageHauptkehrung.h"

// A further window needs its header above and its call here. RegisterTMSHauptkehrung, for one,
// stores a creator function under the dialog's name, so no dialog is built yet when it runs.
void RegisterInspectionWindowsClasses()
{
    RegisterTFOFBMangelkatalog();
    RegisterTFOMangelkatalog();
    RegisterTFOCSVImportMangel();
    RegisterTFRMangel();
    RegisterTMSHauptkehrung();
    RegisterTFRKesselAufgabe();
    RegisterTFRGridEvidenzen();
    RegisterTFREvidenzen();
    RegisterTDLGFeuerbeschau();
    RegisterTDLGFeuerbeschauObjekt();
    RegisterTFOFeuerbeschau();
    RegisterTFRBasisFeuerbeschau();
    RegisterTFOMangelDetail();
}
