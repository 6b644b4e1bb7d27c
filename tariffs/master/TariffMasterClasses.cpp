#include "tariffs/master/TariffMasterClasses.h"

#include "tariffs/engine/DatenPreise.h"
#include "tariffs/master/FormCSVImportArtikel.h"
#include "tariffs/master/FormRabattgruppen.h"
#include "tariffs/master/FormTarif.h"
#include "tariffs/master/TFOLand.h"

void RegisterTariffMasterClasses()
{
    RegisterPreisEngineTDMPreise();
    RegisterTFOLand();
    RegisterTFORabattgruppen();
    RegisterTFOCSVImportArtikel();
    RegisterTFOTarifArtikel();
}
