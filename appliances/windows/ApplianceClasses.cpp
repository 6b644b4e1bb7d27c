#include "appliances/windows/ApplianceClasses.h"

#include "appliances/data/DatenAnlage.h"
#include "appliances/data/FlueProgramLauncher.h"
#include "appliances/kesa/FormKesaFang.h"
#include "appliances/kesa/FormKesaFeuer.h"
#include "appliances/windows/FormAnlageFix.h"
#include "appliances/windows/FormMessdatenImport.h"
#include "foundation/modules/ModuleRegistry.h"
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
