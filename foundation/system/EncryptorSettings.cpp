/*
 * Looks a value up in several places and takes the first text that is not empty.
 * InstallationSetting() walks the whole chain and backs the three functions of EncryptorSettings;
 * PrivateSetting() looks only in the environment and in the one file it is given. No result is
 * kept here, so each call searches again.
 */
#include "foundation/system/EncryptorSettings.h"

#include "platform/core/BuildPaths.h"
#include "platform/ini/IniDocument.h"
#include "platform/registry/Registry.h"

#include <QFileInfo>

namespace {

const char* const kSettingsKey = "SOFTWARE\\Ruvexa\\Settings";

// The installation's settings file with the defaults: named by RUVEXA_SETTINGS_FILE, else the one
// of this build.
QString settingsFile()
{
    const QString named = qEnvironmentVariable("RUVEXA_SETTINGS_FILE");
    if (!named.isEmpty()) return named;
    return ruvexa::BuildBinaryDir() + QStringLiteral("/Settings.ini");
}

} // namespace

QString InstallationSecretsFile()
{
    // Follows the registry file: with that at /etc/x/machine.ini, the secrets are expected in
    // /etc/x/Secrets.ini.
    const QString machine = QString::fromStdString(Registry::rootFile(RegistryRoot::LocalMachine));
    return QFileInfo(machine).absolutePath() + QStringLiteral("/Secrets.ini");
}

QString InstallationSetting(const char* environmentName, const char* registryValueName,
                            const QString& defaultValue)
{
    // Unset and empty are the same here: a variable set to an empty text does not hide a registry
    // value.
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QString fromRegistry = QString::fromStdString(
        Registry::readString(RegistryRoot::LocalMachine, kSettingsKey, registryValueName, ""));
    if (!fromRegistry.isEmpty()) return fromRegistry;
    const QString secrets = InstallationSecretsFile();
    if (QFileInfo::exists(secrets)) {
        // An IniError here only skips this source; the search goes on with the settings file.
        try {
            const IniDocument doc(secrets.toStdString());
            const QString fromSecrets =
                QString::fromStdString(doc.ReadString("Settings", registryValueName, ""));
            if (!fromSecrets.isEmpty()) return fromSecrets;
        } catch (const IniError&) {
            // a file this user may not read holds nothing for this user
        }
    }
    const QString file = settingsFile();
    if (QFileInfo::exists(file)) {
        // Not inside a try block, unlike the secrets: an IniError from this file reaches the
        // caller.
        const IniDocument defaults(file.toStdString());
        const QString fromFile =
            QString::fromStdString(defaults.ReadString("Settings", registryValueName, ""));
        if (!fromFile.isEmpty()) return fromFile;
    }
    return defaultValue;
}

QString PrivateSetting(const char* environmentName, const QString& file, const char* valueName)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    // A missing file and a missing value both give an empty text; there is no further source and
    // no default.
    if (!QFileInfo::exists(file)) return QString();
    try {
        const IniDocument secrets(file.toStdString());
        return QString::fromStdString(secrets.ReadString("Settings", valueName, ""));
    } catch (const IniError&) {
        // a file this user may not read holds nothing for this user
        return QString();
    }
}

namespace EncryptorSettings {

QString Salt()
{
    // With no default given, the caller gets an empty text when no source has the value.
    return InstallationSetting("RUVEXA_CRYPT_SALT", "CryptSalt", QString());
}

QString SmsPassPhrase()
{
    return InstallationSetting("RUVEXA_SMS_PASSPHRASE", "SmsPassPhrase", QString());
}

QString SmsXmlApiHost()
{
    return InstallationSetting("RUVEXA_SMS_XMLAPI_HOST", "SmsXmlApiHost", QString());
}

} // namespace EncryptorSettings
