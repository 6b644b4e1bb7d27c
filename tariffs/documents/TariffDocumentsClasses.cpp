#include "tariffs/documents/TariffDocumentsClasses.h"

#include "foundation/ModuleRegistry.h"
#include "tariffs/documents/DatenAuftrag.h"
#include "tariffs/documents/DatenBasisSchema.h"

#include <QString>

void RegisterTariffDocumentsClasses()
{
    RegisterModuleClass(QStringLiteral("TDMSchema"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMSchema>(owner); });
    // The work orders of a property, as its orders tab calls them.
    RegisterModuleClass(QStringLiteral("TDMAuftrag"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMAuftragObjekt>(owner);
    });
}
