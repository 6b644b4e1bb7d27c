#pragma once

#include <QString>

// The configurations of the installation in the machine registry: under the installation's base key
// the key "Config\<name>" holds "IniPath", the folder of that configuration's program ini; "ProgData"
// holds "ApplicationPath", "ProgPath" and "DataPath" for all of them. Values come back as stored.

// Reads "IniPath" of the configuration and the three folders of "ProgData"; true when the ini path is
// not empty. A registry that cannot be read gives empty texts.
bool GetConfigurationPaths(const QString& ConfigName, QString& ApplicationPath, QString& ProgPath,
                           QString& DataPath, QString& IniPath);
// Creates "Config\<name>" under the base key (when missing) and returns its path.
bool CreateConfigurationKey(const QString& ConfigName, QString& Key);
// Creates the configuration's key and, when the folder is not empty, writes it as "IniPath".
bool RegisterConfiguration(const QString& ConfigName, const QString& IniFolder);
