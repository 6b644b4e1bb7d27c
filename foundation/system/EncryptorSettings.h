#pragma once

#include <QString>

// Values that older installations had built into the program: the encryptor's salt, the pass phrase of
// the SMS configuration file and the host of the SMS operator's own gateway. Each is read, in this order,
// from an environment variable, from the installation's registry key "SOFTWARE\Ruvexa\Settings" under
// HKEY_LOCAL_MACHINE, or from section [Settings] of the installation's settings file "Settings.ini",
// which carries the values the older installations used, so that their stored texts still decrypt.
// Between the registry and the settings file comes the installation's private file of generated secrets
// (InstallationSecretsFile), readable by its owner and the program's users' group only.
// An empty value counts as not set. The values are never written to a log.
QString InstallationSetting(const char* environmentName, const char* registryValueName,
                            const QString& defaultValue);
// "Secrets.ini" beside the machine's registry file.
QString InstallationSecretsFile();
// A secret that only some accounts may read (the owner's or the server administrator's password): from
// the environment variable, else from section [Settings] of `file`, never from where every program user
// reads. Empty when neither has it, or when this user may not read the file.
QString PrivateSetting(const char* environmentName, const QString& file, const char* valueName);

namespace EncryptorSettings {

// "RUVEXA_CRYPT_SALT" / "CryptSalt"
QString Salt();
// "RUVEXA_SMS_PASSPHRASE" / "SmsPassPhrase"
QString SmsPassPhrase();
// "RUVEXA_SMS_XMLAPI_HOST" / "SmsXmlApiHost": a gateway URL containing this host name gets the
// root element of the operator's own service; empty (the default) means no gateway does.
QString SmsXmlApiHost();

} // namespace EncryptorSettings
