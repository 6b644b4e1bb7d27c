/*
 * Looks up the database accounts' names and passwords anew at each call and keeps nothing in
 * between. The owner falls back to the service account as a pair: name and password both depend on
 * whether an owner name is set.
 */
#include "foundation/system/ServiceAccount.h"

#include "foundation/system/EncryptorSettings.h"
#include "platform/ini/IniDocument.h"
#include "platform/registry/Registry.h"

#include <QFileInfo>

QString GetServiceUser()
{
    return InstallationSetting("RUVEXA_SERVICE_USER", "ServiceUser", QString());
}

QString GetServicePassword()
{
    return InstallationSetting("RUVEXA_SERVICE_PASSWORD", "ServicePassword", QString());
}

QString ServiceRole()
{
    return QStringLiteral("ROLLE_ANMELDUNG");
}

QString OwnerSecretsFile()
{
    // Only the folder of the registry file counts: "/x/machine.reg" would give "/x/Owner.ini".
    const QString machine = QString::fromStdString(Registry::rootFile(RegistryRoot::LocalMachine));
    return QFileInfo(machine).absolutePath() + QStringLiteral("/Owner.ini");
}

QString GetOwnerUser()
{
    const QString named = InstallationSetting("RUVEXA_OWNER_USER", "OwnerUser", QString());
    return named.isEmpty() ? GetServiceUser() : named;
}

QString GetOwnerPassword()
{
    // Asks the same setting as GetOwnerUser, so that name and password belong to the same account.
    if (InstallationSetting("RUVEXA_OWNER_USER", "OwnerUser", QString()).isEmpty())
        return GetServicePassword();
    // only the administrator may read the file: for everyone else there is no owner's password
    return PrivateSetting("RUVEXA_OWNER_PASSWORD", OwnerSecretsFile(), "OwnerPassword");
}
