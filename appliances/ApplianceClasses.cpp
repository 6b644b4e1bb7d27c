#include "appliances/ApplianceClasses.h"

#include "appliances/DatenAnlage.h"
#include "appliances/FlueProgramLauncher.h"
#include "appliances/FormAnlageFix.h"
#include "appliances/FormKesaFang.h"
#include "appliances/FormKesaFeuer.h"
#include "appliances/FormMessdatenImport.h"
#include "foundation/ModuleRegistry.h"
#include "shell/interfaces/WindowFactory.h"

void RegisterApplianceClasses()
{
    RegisterWindowClass(QStringLiteral("TFOKesaFang"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOKesaFang>(owner); });
    RegisterWindowClass(QStringLiteral("TFOKesaFeuer"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOKesaFeuer>(owner); });
    RegisterApplianceWindows();
    // The appliance module of the property input module, made there by class name.
    RegisterMessdatenImport();
    RegisterModuleClass(QStringLiteral("TDMAnlage"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMAnlage>(owner); });
    // The launchers of the flue calculation programs behind the object window's add-on buttons.
    RegisterFlueProgramLauncher();
}
