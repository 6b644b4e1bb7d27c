#include "customers/CustomerClasses.h"

#include "customers/DatenDefaultObjekt.h"
#include "customers/DatenObjekt.h"
#include "customers/DatenObjektLeistung.h"
#include "customers/DatenPerson.h"
#include "customers/EingabePerson.h"
#include "shell/WindowFactory.h"
#include "foundation/ModuleRegistry.h"

void RegisterCustomerClasses()
{
    RegisterModuleClass(QStringLiteral("TDMPerson"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMPerson>(owner); });
    RegisterModuleClass(QStringLiteral("TDMObjekt"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMObjekt>(owner); });
    RegisterModuleClass(QStringLiteral("TDMObjektLeistung"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMObjektLeistung>(owner); });
    RegisterWindowClass(QStringLiteral("TEINPerson"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TEINPerson>(owner); });
}
