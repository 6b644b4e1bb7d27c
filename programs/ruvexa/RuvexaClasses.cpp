#include "programs/ruvexa/RuvexaClasses.h"

#include "admin/FormSQLSkript.h"
#include "appliances/explorer/ExplorerClasses.h"
#include "appliances/windows/ApplianceClasses.h"
#include "appliances/wizards/ApplianceWizardClasses.h"
#include "billing/core/BillingCoreClasses.h"
#include "billing/inspections/BillingInspectionsClasses.h"
#include "billing/journal/BillingJournalClasses.h"
#include "billing/printwizards/BillingPrintWizardClasses.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/wizards/BillingWizardClasses.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/worklist/WorklistClasses.h"
#include "planning/appointments/PlanningClasses.h"
#include "planning/tours/TourClasses.h"
#include "queries/QueryClasses.h"
#include "reports/billing/BillingReportClasses.h"
#include "reports/druck/FormDruck.h"
#include "reports/dynform/TDMDynForm.h"
#include "reports/engine/ScriptClasses.h"
#include "reports/engine/TDMREPAuswahlRuvexa.h"
#include "reports/engines/TDMREPEngine2.h"
#include "reports/modules/ReportModuleClasses.h"
// The journal and bookkeeping reports and the booking, invoice and appointment exports.
#include "reports/journal/JournalClasses.h"
#include "shell/app/StartupClasses.h"
#include "shell/masterdata/FormAllgemein.h"
#include "shell/windows/FormRichEdit.h"
#include "shell/windows/ListeSuchtabelle.h"
#include "tariffs/master/TariffMasterClasses.h"

// Invoice templates.
#include "tariffs/documents/TariffDocumentsClasses.h"
#include "tariffs/documentwindows/FormSchema.h"

// Route planning.
#include "planning/routes/FormRoutenplanung.h"
#include "planning/routes/FormRoutenEinteilung.h"

// Documents: the findings connection, the background loader's task and the findings query window.
#include "documents/windows/DocumentClasses.h"

// Inspections.
#include "inspections/records/InspectionRecordsClasses.h"
#include "inspections/windows/InspectionWindowsClasses.h"
// Paper inspection forms: the form source of the document print window.
#include "inspections/findings/InspectionFindingsClasses.h"
#include "inspections/forms/DatenCreateFormular.h"

// SMS: the window "SMS-Versand" and its seam for the lists that hand over recipients.
#include "interfaces/sms/FormSMS.h"
// Employee calendar: the day appointment loader and the calendar module.
#include "planning/employeecalendar/EmployeeCalendarClasses.h"

// The copy tool of the appliance module.
#include "admin/tools/AdminToolsClasses.h"
// The day's work: the list of completed special work.
#include "planning/daywork/FormErledigungen.h"
#include "planning/daywork/WizardTagesliste.h"

// RTF templates: the form selection's template source and the generation state the object window reads.
#include "customers/objectwindow/ObjektTabSeams.h"
#include "documents/templates/SourcesRTF.h"
// Calendars the appointments are exchanged with.
#include "interfaces/calendar/ZPOutlookSource.h"
// The update checks at start, the task server start and "Updates verwalten".
#include "admin/updates/UpdateClasses.h"
// The work recording window and its load wizard.
#include "planning/daywork/FormGeselle.h"
// The calendar synchronisation's window "Outlook Übertragung".
#include "interfaces/outlook/FormSyncOutlook.h"
// The start-up notices and the maintenance tasks of every start.
#include "admin/notices/DatenCheckAll.h"
// The day lists, the sweep calendar, the measurement list and the route assignment's module.
#include "reports/planning/PlanningReportClasses.h"
// The reviews of mobile and cloud changes, the edit history, the change protocol and the ACL export.
#include "interfaces/review/ReviewClasses.h"

void RegisterRuvexaClasses()
{
    RegisterRuvexaStartupClasses();
    RegisterTariffMasterClasses();
    RegisterBillingCoreClasses();
    RegisterBillingWindowsClasses();
    // The fire inspection of a billed special work, made by name by the special works billing.
    RegisterBillingInspectionsClasses();
    RegisterBillingJournalClasses();
    RegisterBillingWizardClasses();
    RegisterBillingPrintWizardClasses();
    RegisterScriptClasses();
    RegisterReportCatalogue();
    RegisterReportEngines();
    RegisterReportModules();
    RegisterBillingReportModules();
    RegisterJournalReportClasses();
    RegisterDynForms();
    RegisterDruckWindows();
    RegisterAdminClasses();
    RegisterListeSuchtabelle();
    RegisterFormRichEdit();
    RegisterAllgemeinClasses();
    RegisterObjectWindowClasses();
    RegisterWorklistClasses();
    RegisterQueryClasses();
    RegisterApplianceClasses();
    RegisterApplianceWizardClasses();
    RegisterApplianceExplorerClasses();

    // Sweep planning: the appointment module the object window makes by name.
    RegisterPlanningClasses();

    // Invoice templates: the module the order, offer and invoice modules make by name, and the windows.
    RegisterTariffDocumentsClasses();
    RegisterTariffDocumentWindowsClasses();
    // Tours: the tour module the object window's tour tab makes by name.
    RegisterTourClasses();
    // Route planning: the window "Terminplanung".
    RegisterTFORoutenplanung();
    // Route planning: the window "Routen und Kehrbuch zuweisen".
    RegisterTFORoutenEinteilung();
    // Documents: the findings connection, the background loader's task and the findings query window.
    RegisterDocumentClasses();
    // Inspections: the defect catalogue modules made by name.
    RegisterInspectionRecordsClasses();
    // Inspections: the defect catalogue windows the main window opens by name.
    RegisterInspectionWindowsClasses();
    // Paper inspection forms: the forms of "Formulare zum direkten Ausfüllen".
    RegisterInspectionFormsClasses();
    // Findings: the findings module the property input module makes by name.
    RegisterInspectionFindingsClasses();
    // SMS: the window "SMS-Versand" and its seam for the lists that hand over recipients.
    RegisterTFOSms();
    // Employee calendar: the day appointment loader and the calendar module made by name.
    RegisterEmployeeCalendarClasses();
    // The day's work: "Durchgeführte Arbeiten".
    RegisterErledigungenWindow();
    // The day's work: the selection wizard of the day and work lists.
    RegisterTageslisteWizard();
    // The copy tool of the appliance module.
    RegisterAdminToolsClasses();
    // RTF templates: the template source, and the object window's reader of the generation state.
    RegisterTemplateClasses();
    SetVorlageGenerierungReader([] { return GetVorlageGenerierung() == 1; });
    // Calendars: the calendar store's source for the employee calendar.
    RegisterCalendarClasses();
    // The update checks at start, the task server start and "Updates verwalten".
    RegisterUpdateClasses();
    // The work recording window "VexaGeselle" and its load wizard.
    RegisterDayworkWindows();
    // The calendar synchronisation's window "Outlook Übertragung".
    RegisterTFOSyncOutlook();
    // The start-up notices and the maintenance tasks of every start.
    RegisterCheckAllModule();
    // The day lists, the sweep calendar, the measurement list and the route assignment's module.
    RegisterPlanningReportClasses();
    // The reviews of mobile and cloud changes, the edit history, the change protocol and the ACL export.
    RegisterReviewClasses();
}
