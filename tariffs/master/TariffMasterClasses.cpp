#include "tariffs/master/TariffMasterClasses.h"

#include "tariffs/engine/DatenPreise.h"
#include "tariffs/master/TFOLand.h"

void RegisterTariffMasterClasses()
{
    RegisterPreisEngineTDMPreise();
    RegisterTFOLand();
}
