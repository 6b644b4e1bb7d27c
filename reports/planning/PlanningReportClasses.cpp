/*
 * Ties the planning report modules, their wizards and the load window to class names, so that each
 * can be created from its name alone. Registration hands a small factory function to the matching
 * registry: modules, report modules, report wizards or windows. Unregistering works from the name
 * tables kModule and kWizards and removes the load window by its own call. A name is spelled out
 * both at registration and in the tables, so a renamed class has to be changed in both places.
 */
#include "reports/planning/PlanningReportClasses.h"

#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/planning/DatenFRMessung.h"
#include "reports/planning/DatenFRRouteEinteilung.h"
#include "reports/planning/DatenFRTagesliste.h"
#include "reports/planning/DatenFRTermin.h"
#include "reports/planning/WizardFRKehrkalender.h"
#include "reports/planning/WizardFRLadeListe.h"
#include "reports/planning/WizardTageslisteDatum.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

namespace {

// Enters one factory per registry, because the registries want different return types. The test on
// Report is an ordinary runtime if, so both lambdas are compiled for each T: even a module
// registered with false must convert to TDMFRBasis*.
template <class T> void registerModule(const QString& Name, bool Report)
{
    RegisterModuleClass(Name, [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<T>(owner); });
    if (Report)
        RegisterReportModuleClass(Name,
                                  [](QObject* owner) -> TDMFRBasis* { return CreateDataModule<T>(owner); });
}

// The factory passes no owner to CreateForm, unlike the module factories, which hand on the owner
// they are given.
template <class T> void registerWizard(const QString& Name)
{
    RegisterReportWizardClass(Name, []() -> TWIZVater* { return TFOVater::CreateForm<T>(); });
}

struct Modul
{
    const char* name;
    // True if the name also has an entry in the report module registry, which then has to be
    // emptied as well.
    bool report;
};

const Modul kModule[] = {
    {"TDMFRTermin", true},         {"TDMFRRouteEinteilung", false},   {"TDMFRTagesliste", true},
    {"TDMFRTageslisteZeit", true}, {"TDMFRTageslisteKalender", true}, {"TDMFRArbeitsliste", true}};
const char* const kWizards[] = {"TWIZFRKehrkalender", "TWIZTageslisteDatum"};

} // namespace

void RegisterPlanningReportClasses()
{
    registerModule<TDMFRTermin>(QStringLiteral("TDMFRTermin"), true);
    registerModule<TDMFRRouteEinteilung>(QStringLiteral("TDMFRRouteEinteilung"), false);
    registerWizard<TWIZFRKehrkalender>(QStringLiteral("TWIZFRKehrkalender"));
    registerModule<TDMFRTagesliste>(QStringLiteral("TDMFRTagesliste"), true);
    registerModule<TDMFRTageslisteZeit>(QStringLiteral("TDMFRTageslisteZeit"), true);
    registerModule<TDMFRTageslisteKalender>(QStringLiteral("TDMFRTageslisteKalender"), true);
    registerModule<TDMFRArbeitsliste>(QStringLiteral("TDMFRArbeitsliste"), true);
    registerWizard<TWIZTageslisteDatum>(QStringLiteral("TWIZTageslisteDatum"));
    registerModule<TDMFRMessung>(QStringLiteral("TDMFRMessung"), true);
    // the route window keeps its own object selection
    RegisterWindowClass(QStringLiteral("TWIZFRLadeListe"), [](QWidget* owner) -> QWidget* {
        // This form goes into the window registry instead of the wizard registry, so it is created
        // with the owner the window factory supplies.
        return TFOVater::CreateForm<TWIZFRLadeListe>(owner);
    });
}

void UnregisterPlanningReportClasses()
{
    for (const Modul& m : kModule) {
        UnregisterModuleClass(QString::fromLatin1(m.name));
        // The report module registry is emptied by registering an empty factory under the same
        // name; the wizards below are treated the same way.
        if (m.report) RegisterReportModuleClass(QString::fromLatin1(m.name), {});
    }
    for (const char* w : kWizards)
        RegisterReportWizardClass(QString::fromLatin1(w), {});
    UnregisterWindowClass(QStringLiteral("TWIZFRLadeListe"));
}
