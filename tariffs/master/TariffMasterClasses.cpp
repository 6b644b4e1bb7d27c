/*
 * Fills the program's registries so that the windows, dialogs and lookup modules of the tariff
 * area can be made by class name. The single function calls one Register function after another;
 * the new article dialog and the tariff lookup module have no such function here and are entered
 * with a factory lambda instead.
 */
#include "tariffs/master/TariffMasterClasses.h"

#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/windows/FormVater.h"
#include "tariffs/engine/DatenPreise.h"
#include "tariffs/master/DatenObjektPreise.h"
#include "tariffs/master/DatenWZObjektTarif.h"
#include "tariffs/master/FormCSVImportArtikel.h"
#include "tariffs/master/FormKehrPreiseStatistik.h"
#include "tariffs/master/FormNeuArtikel.h"
#include "tariffs/master/FormObjektPreise.h"
#include "tariffs/master/FormRabattgruppen.h"
#include "tariffs/master/FormTarif.h"
#include "tariffs/master/FormTarifUeberblick.h"
#include "tariffs/master/TFOLand.h"
#include "tariffs/master/TarifAuswahl.h"

void RegisterTariffMasterClasses()
{
    RegisterPreisEngineTDMPreise();
    RegisterTFOLand();
    RegisterTFORabattgruppen();
    RegisterTFOCSVImportArtikel();
    RegisterTFOTarifArtikel();
    RegisterTMSChangeTarif();
    RegisterWindowClass(QStringLiteral("TDLGNeuArtikel"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDLGNeuArtikel>(owner);
    });
    // The written return type turns the new module into a pointer to its base TDMWZBasis; without
    // it the lambda would return the pointer type CreateDataModule yields.
    ClassRegistry<TLookupModuleCreator>::Register(QStringLiteral("TDMWZObjektTarif"), [](QObject* owner) -> TDMWZBasis* {
        return CreateDataModule<TDMWZObjektTarif>(owner);
    });
    RegisterTFOKehrPreiseStatistik();
    RegisterTDMObjektPreise();
    RegisterTFOObjektPreise();
    RegisterTFOTarifUeberblick();
}
