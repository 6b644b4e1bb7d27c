#pragma once

#include <QString>

// The built-in service account: the login dialog reads the user list with it, background database
// tasks, the database update runner and backup and restore connect with it, and it owns databases made
// from the schema. Each value is read, in this order, from the environment ("RUVEXA_SERVICE_USER",
// "RUVEXA_SERVICE_PASSWORD"), from the installation's registry key "SOFTWARE\Ruvexa\Settings" under
// HKEY_LOCAL_MACHINE ("ServiceUser", "ServicePassword"), or else it is the account older installations
// were set up with. The password is never written to a log or a message.
QString GetServiceUser();
QString GetServicePassword();
