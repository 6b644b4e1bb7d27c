#include "tariffs/master/TariffMasterClasses.h"

#include "tariffs/master/TFOLand.h"

void RegisterTariffMasterClasses()
{
    RegisterTFOLand();
}
