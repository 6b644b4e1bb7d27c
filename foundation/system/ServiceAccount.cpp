#include "foundation/system/ServiceAccount.h"

#include "foundation/system/EncryptorSettings.h"

QString GetServiceUser()
{
    return InstallationSetting("RUVEXA_SERVICE_USER", "ServiceUser", QString());
}

QString GetServicePassword()
{
    return InstallationSetting("RUVEXA_SERVICE_PASSWORD", "ServicePassword", QString());
}
