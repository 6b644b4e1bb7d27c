/*
 * Connects class names given as text with functions that create the matching module. registriere
 * enters a creator in the module registry and, on request, a second one for the report catalogue.
 * Unregistering walks two name lists instead of repeating the types, so the lists have to name the
 * same classes as the registration calls.
 */
#include "reports/journal/JournalClasses.h"

#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/journal/DatenFRBuchungExport.h"
#include "reports/journal/DatenFRFIBU.h"
#include "reports/journal/WizardFRKehrterminexport.h"

namespace {

template <class T> void registriere(const char* name, bool report)
{
    const QString className = QString::fromLatin1(name);
    RegisterModuleClass(className,
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<T>(owner); });
    // A class passed with true belongs in kReportModule, one passed with false in kModule;
    // otherwise its entries are not undone alike.
    if (report)
        RegisterReportModuleClass(className,
                                  [](QObject* owner) -> TDMFRBasis* { return CreateDataModule<T>(owner); });
}

// The report catalogue makes the journals by DMTYP; the export wizard makes its module by name.
const char* const kReportModule[] = {"TDMFRBuchung", "TDMFRBuchungSumme", "TDMFRFIBU"};
const char* const kModule[] = {"TDMFRBuchungExport"};

} // namespace

void RegisterJournalReportClasses()
{
    registriere<TDMFRBuchung>("TDMFRBuchung", true);
    registriere<TDMFRBuchungSumme>("TDMFRBuchungSumme", true);
    registriere<TDMFRFIBU>("TDMFRFIBU", true);
    registriere<TDMFRBuchungExport>("TDMFRBuchungExport", false);
    // the main menu's "Kehrterminexport (für HTML)"
    RegisterTerminExportWizard();
}

void UnregisterJournalReportClasses()
{
    for (const char* name : kReportModule) {
        UnregisterModuleClass(QString::fromLatin1(name));
        // An empty creator takes the place of the one registered for this name.
        RegisterReportModuleClass(QString::fromLatin1(name), {});
    }
    for (const char* name : kModule)
        UnregisterModuleClass(QString::fromLatin1(name));
    UnregisterTerminExportWizard();
}
