#include "billing/inspections/BillingInspectionsClasses.h"

#include "billing/inspections/DatenFeuerbeschauRechnung.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterBillingInspectionsClasses()
{
    // On the owner's transaction: the billing window's save keeps what the inspection wrote.
    RegisterModuleClass(QStringLiteral("TDMFeuerbeschauRechnung"), [](QObject* owner) -> TDMModuleVater* {
        auto* m = CreateDataModule<TDMFeuerbeschauRechnung>(owner);
        if (auto* vater = qobject_cast<TDMFIBVater*>(owner))
            if (vater->Transaction()) m->SetTransaction(vater->Transaction());
        return m;
    });
}
