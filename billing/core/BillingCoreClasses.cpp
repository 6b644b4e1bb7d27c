#include "billing/core/BillingCoreClasses.h"

#include "billing/core/DatenExecRechnung.h"

void RegisterBillingCoreClasses()
{
    RegisterTDMExecRechnung();
}
