/*
 * Holds the connection-wide settings, credentials and flags in one process-wide object, which
 * every getter and setter reaches through g(). Program settings sit in a hash table under their
 * keys, the other values in plain fields. There is no locking, and text getters return copies, so
 * a caller's text does not change with a later set.
 */
#include "foundation/data/ConnectionGlobals.h"

#include "foundation/data/DBConnectRoutines.h"

#include <QHash>

namespace {

// The initialisers are the values at program start. ClearConnectionGlobals assigns a fresh object,
// so a new field needs its default here.
struct Globals
{
    QHash<QString, QVariant> settings;
    QString userName, password, role, clerk;
    int roleNumber = 0;
    bool optionsLoaded = false;
    int archivedUntil = 2200;
    double ustProz = 20.0;
    bool backgroundSynchronous = false;
    bool backupCheckOff = false;
    bool serverStation = false;
};

Globals& g()
{
    // Built on the first call, so it is ready however early another unit asks for a value.
    static Globals globals;
    return globals;
}

} // namespace

QVariant GetProgramSetting(const QString& key)
{
    // SetProgramSetting upper-cases the key too; both sides must do so, or an entry would not be
    // found again.
    return g().settings.value(key.toUpper());
}

QString GetProgramSettingStr(const QString& key)
{
    const QVariant v = GetProgramSetting(key);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void SetProgramSetting(const QString& key, const QVariant& value)
{
    g().settings.insert(key.toUpper(), value);
}

QString GetConfiguredUserName()
{
    return g().userName;
}

void SetConfiguredUserName(const QString& name)
{
    g().userName = name;
}

void SetConnectionCredentials(const QString& password, const QString& role)
{
    g().password = password;
    g().role = role;
    // Derived together with the role, so that name and number cannot disagree. The name keeps its
    // spelling: "rolle_laptop" is stored as given and yields 2.
    g().roleNumber = RoleNumberFromName(role);
}

QString GetConnectionPassword()
{
    return g().password;
}

QString GetRoleName()
{
    return g().role;
}

int GetRoleNumber()
{
    return g().roleNumber;
}

QString GetClerkName()
{
    return g().clerk;
}

void SetClerkName(const QString& name)
{
    g().clerk = name;
}

bool OptionsLoaded()
{
    return g().optionsLoaded;
}

void SetOptionsLoaded(bool loaded)
{
    g().optionsLoaded = loaded;
}

int GetArchivedUntilYear()
{
    return g().archivedUntil;
}

void SetArchivedUntilYear(int year)
{
    g().archivedUntil = year;
}

double GetInstallationUstProz()
{
    return g().ustProz;
}

void SetInstallationUstProz(double percent)
{
    g().ustProz = percent;
}

bool BackgroundTasksSynchronous()
{
    return g().backgroundSynchronous;
}

void SetBackgroundTasksSynchronous(bool on)
{
    g().backgroundSynchronous = on;
}

bool BackupCheckOff()
{
    return g().backupCheckOff;
}

void SetBackupCheckOff(bool on)
{
    g().backupCheckOff = on;
}

bool IsServerStation()
{
    return g().serverStation;
}

void SetServerStation(bool on)
{
    g().serverStation = on;
}

void ClearConnectionGlobals()
{
    g() = Globals{};
}
