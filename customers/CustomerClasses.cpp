#include "customers/CustomerClasses.h"

#include "customers/DatenPerson.h"
#include "foundation/ModuleRegistry.h"

void RegisterCustomerClasses()
{
    RegisterModuleClass(QStringLiteral("TDMPerson"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMPerson>(owner); });
}
