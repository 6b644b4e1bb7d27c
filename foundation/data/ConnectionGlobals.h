#pragma once

#include <QString>
#include <QVariant>

// The connection-wide values of the process: set by the connection module while it starts, read
// everywhere. Main thread only.

// The program settings of the program ini, each known by its ini key ("DATENBANK", "TEMP", ...;
// without regard to case): texts, integers, or Null (an invalid QVariant) where a setting has no value.
QVariant GetProgramSetting(const QString& key);
// The setting as text; empty for an unknown key and for Null.
QString GetProgramSettingStr(const QString& key);
void SetProgramSetting(const QString& key, const QVariant& value);

// USERNAME of the program ini ("Meister" when the connection was already open); part of the per-user
// script file names.
QString GetConfiguredUserName();
void SetConfiguredUserName(const QString& name);

// The credentials of the connection: the password is kept for the run only and never shown or logged.
void SetConnectionCredentials(const QString& password, const QString& role);
QString GetConnectionPassword();
QString GetRoleName();
// 1 master, 2 laptop, 3 journeyman or technician, 0 any other role (RoleNumberFromName).
int GetRoleNumber();

// The clerk (Sachbearbeiter) of the user chosen in the login dialog; empty after a login from the ini.
QString GetClerkName();
void SetClerkName(const QString& name);

bool OptionsLoaded();
void SetOptionsLoaded(bool loaded);

// Option row ARCHIVIERTBIS; 2200 when missing or not a number.
int GetArchivedUntilYear();
void SetArchivedUntilYear(int year);

// The VAT percent of the installation: the main data module reads it at login; 20 until then.
double GetInstallationUstProz();
void SetInstallationUstProz(double percent);

// Program ini flags: HINTERGRUNDTASKS "NEIN" (background tasks run synchronously), BACKUPCHECK "NEIN"
// (no backup check), ISTSERVER "JA" (this station is the server).
bool BackgroundTasksSynchronous();
void SetBackgroundTasksSynchronous(bool on);
bool BackupCheckOff();
void SetBackupCheckOff(bool on);
bool IsServerStation();
void SetServerStation(bool on);

// Back to the values at program start (tests).
void ClearConnectionGlobals();
