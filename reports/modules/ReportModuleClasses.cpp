#include "reports/modules/ReportModuleClasses.h"

#include "foundation/ModuleRegistry.h"
#include "foundation/TDMFIBVater.h"
#include "reports/modules/DatenFRObjektliste.h"

void RegisterReportModules()
{
    RegisterModuleClass(QStringLiteral("TDMFRObjektliste"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjektliste>(owner);
    });
}

void UnregisterReportModules()
{
    UnregisterModuleClass(QStringLiteral("TDMFRObjektliste"));
}
