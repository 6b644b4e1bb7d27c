/*
 * Reads the service account from the installation settings; both values are empty when nothing is
 * configured.
 */
#include "foundation/ServiceAccount.h"

#include "foundation/EncryptorSettings.h"

QString GetServiceUser()
{
    return InstallationSetting("RUVEXA_SERVICE_USER", "ServiceUser", QString());
}

QString GetServicePassword()
{
    return InstallationSetting("RUVEXA_SERVICE_PASSWORD", "ServicePassword", QString());
}
