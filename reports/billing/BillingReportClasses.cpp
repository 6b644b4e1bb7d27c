/*
 * Makes the billing modules and the month closing creatable by class name, and takes those entries
 * back again. The month closing is entered in two registries, so both have to be served on the way
 * in and out.
 */
#include "reports/billing/BillingReportClasses.h"

#include "foundation/modules/ModuleRegistry.h"
#include "reports/billing/DatenFRMonatsabschluss.h"
#include "reports/billing/DatenFRObjektExtrarechnung.h"
#include "reports/engine/ReportClassRegistry.h"

namespace {

template <class T> void registerModul(const char* name)
{
    RegisterModuleClass(QString::fromLatin1(name),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<T>(owner); });
}

// Names to unregister. The list must match the registerModul calls below, or a module would stay
// registered after UnregisterBillingReportModules.
const char* const kModule[] = {"TDMFRObjektAbrechnung", "TDMFRObjektExtrarechnung", "TDMFRTerminRechnung",
                               "TDMFRObjektNachverrechnung", "TDMFRMonatsabschluss"};

} // namespace

void RegisterBillingReportModules()
{
    registerModul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung");
    registerModul<TDMFRObjektExtrarechnung>("TDMFRObjektExtrarechnung");
    registerModul<TDMFRTerminRechnung>("TDMFRTerminRechnung");
    registerModul<TDMFRObjektNachverrechnung>("TDMFRObjektNachverrechnung");
    // the month-closing window makes it by name, the report catalogue by its DMTYP 1300
    registerModul<TDMFRMonatsabschluss>("TDMFRMonatsabschluss");
    RegisterReportModuleClass(QStringLiteral("TDMFRMonatsabschluss"), [](QObject* owner) -> TDMFRBasis* {
        return CreateDataModule<TDMFRMonatsabschluss>(owner);
    });
}

void UnregisterBillingReportModules()
{
    for (const char* name : kModule)
        UnregisterModuleClass(QString::fromLatin1(name));
    // An empty maker replaces the one set at registration, so no call can reach it afterwards.
    RegisterReportModuleClass(QStringLiteral("TDMFRMonatsabschluss"), {});
}
