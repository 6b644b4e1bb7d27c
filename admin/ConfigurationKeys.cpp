/*
 * Finds and registers configurations in the machine registry. configKeyPath builds the path for
 * reading and writing alike, so what RegisterConfiguration stores is found by
 * GetConfigurationPaths under the same name. Reading turns exceptions into empty texts, while the
 * two writing functions let them through to the caller.
 */
#include "admin/ConfigurationKeys.h"

#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <exception>

namespace {

std::string configKeyPath(const QString& configName)
{
    // Nothing is put between the base and "Config", so the base must bring its own trailing
    // backslash.
    return (u'\\' + GetRegistryBase() + QStringLiteral("Config\\") + configName).toStdString();
}

} // namespace

bool GetConfigurationPaths(const QString& ConfigName, QString& ApplicationPath, QString& ProgPath,
                           QString& DataPath, QString& IniPath)
{
    ApplicationPath.clear();
    ProgPath.clear();
    DataPath.clear();
    IniPath.clear();
    try {
        Registry reg(RegistryRoot::LocalMachine);
        if (reg.OpenKeyReadOnly(configKeyPath(ConfigName)))
            IniPath = QString::fromStdString(reg.ReadString("IniPath"));
        reg.CloseKey();
        if (reg.OpenKeyReadOnly((u'\\' + GetRegistryBase() + QStringLiteral("ProgData")).toStdString())) {
            ApplicationPath = QString::fromStdString(reg.ReadString("ApplicationPath"));
            ProgPath = QString::fromStdString(reg.ReadString("ProgPath"));
            DataPath = QString::fromStdString(reg.ReadString("DataPath"));
        }
    } catch (const std::exception&) {
        // An unreadable registry names no configuration; the caller then registers it anew.
    }
    // Only the ini path decides: with IniPath set but no ProgData key the result is still true and
    // the three folders are empty.
    return !IniPath.isEmpty();
}

bool CreateConfigurationKey(const QString& ConfigName, QString& Key)
{
    Registry reg(RegistryRoot::LocalMachine);
    const std::string path = configKeyPath(ConfigName);
    if (!reg.OpenKey(path, true)) return false;
    Key = QString::fromStdString(path);
    return true;
}

bool RegisterConfiguration(const QString& ConfigName, const QString& IniFolder)
{
    QString key;
    if (!CreateConfigurationKey(ConfigName, key)) return false;
    // An empty folder leaves an IniPath stored earlier as it is; a newly created key stays without
    // one.
    if (IniFolder.isEmpty()) return true;
    Registry reg(RegistryRoot::LocalMachine);
    if (!reg.OpenKey(key.toStdString(), false)) return false;
    reg.WriteString("IniPath", IniFolder.toStdString());
    return true;
}
