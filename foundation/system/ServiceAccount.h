#pragma once

#include <QString>

// The built-in service account: the login dialog reads the user list with it before anyone has logged
// in, and that is all it may do (the database's role "ROLLE_ANMELDUNG", given as it connects). Every
// workstation knows its password. Each value is read, in this order, from the environment
// ("RUVEXA_SERVICE_USER", "RUVEXA_SERVICE_PASSWORD"), from the installation's registry key
// "SOFTWARE\Ruvexa\Settings" under HKEY_LOCAL_MACHINE ("ServiceUser", "ServicePassword"), from the
// installation's "Secrets.ini", or from its settings file. The password is never written to a log or a
// message.
QString GetServiceUser();
QString GetServicePassword();
// The role the service account connects with.
QString ServiceRole();

// The account that owns the database: the database scripts, the update runner, backup and restore, the
// archive, the maintenance and the synchronisation programs connect with it. Its name is "OwnerUser"
// (environment "RUVEXA_OWNER_USER", then the registry key above, then the settings file); its password
// only the environment ("RUVEXA_OWNER_PASSWORD") or the installation's owner file (OwnerSecretsFile)
// holds, which only the administrator who made the installation may read. An installation that names no
// owner is one whose databases the service account owns: there the owner is the service account.
QString GetOwnerUser();
QString GetOwnerPassword();
// "Owner.ini" beside the machine's registry file.
QString OwnerSecretsFile();
