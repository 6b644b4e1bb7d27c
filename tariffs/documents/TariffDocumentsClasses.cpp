#include "tariffs/documents/TariffDocumentsClasses.h"

#include "foundation/ModuleRegistry.h"
#include "tariffs/documents/DatenBasisSchema.h"

#include <QString>

void RegisterTariffDocumentsClasses()
{
    RegisterModuleClass(QStringLiteral("TDMSchema"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMSchema>(owner); });
}
