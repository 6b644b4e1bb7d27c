/*
 * Looks up installation values in the environment first, then in the registry of the local
 * machine, then falls back to the caller's default. An empty text counts as not set at each stage,
 * so an empty entry cannot override a default. Nothing is cached: a changed setting takes effect
 * with the next call.
 */
#include "foundation/EncryptorSettings.h"

#include "platform/registry/Registry.h"

namespace {

const char* const kSettingsKey = "SOFTWARE\\Ruvexa\\Settings";

} // namespace

QString InstallationSetting(const char* environmentName, const char* registryValueName,
                            const QString& defaultValue)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QString fromRegistry = QString::fromStdString(
        Registry::readString(RegistryRoot::LocalMachine, kSettingsKey, registryValueName, ""));
    return fromRegistry.isEmpty() ? defaultValue : fromRegistry;
}

namespace EncryptorSettings {

QString Salt()
{
    return InstallationSetting("RUVEXA_CRYPT_SALT", "CryptSalt", QStringLiteral("rwtKbHVJXQ/pE"));
}

QString SmsPassPhrase()
{
    return InstallationSetting("RUVEXA_SMS_PASSPHRASE", "SmsPassPhrase",
                               QStringLiteral("8gq5--%671??508vomtex/6ppydsyfqrzvbn747w"));
}

QString SmsXmlApiHost()
{
    return InstallationSetting("RUVEXA_SMS_XMLAPI_HOST", "SmsXmlApiHost", QString());
}

} // namespace EncryptorSettings
