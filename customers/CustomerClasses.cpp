#include "customers/CustomerClasses.h"

#include "customers/DatenPerson.h"
#include "customers/EingabePerson.h"
#include "shell/WindowFactory.h"
#include "foundation/ModuleRegistry.h"

void RegisterCustomerClasses()
{
    RegisterModuleClass(QStringLiteral("TDMPerson"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMPerson>(owner); });
    RegisterWindowClass(QStringLiteral("TEINPerson"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TEINPerson>(owner); });
}
