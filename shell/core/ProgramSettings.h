#pragma once

#include <QString>
#include <QStringList>
#include <array>

class IniFile;

// The program ini ("Ruvexa.ini") as the connection module reads it: every setting goes into the
// connection-wide program settings under its ini key (foundation/data/ConnectionGlobals.h), the flags into
// their globals, the registry base of the per-user settings into the application paths and the
// station's invoice circle into the options registry. Folders get a trailing "/" ("an empty value
// becomes "/"" as the installations know it). PASSWORT is handed only to the caller, never stored among
// the settings.
struct TProgramIniValues
{
    QString UserName, Password, Role;
    // REMOTELAP "JA" on a station whose ISTSERVER is "NEIN": the laptop database swap runs.
    bool LaptopSwap = false;
    // Key names of the sections "MENU-Rechnung", "MENU-Buchung", "MENU-FIBU", "MENU-Ausgabelisten" and
    // "MENU-Arbeitsplanung", in this order.
    std::array<QStringList, 5> Menus;
};

// The five report menu sections.
const std::array<QString, 5>& ReportMenuSections();

// Reads all keys (defaults from the application paths, which may raise ERuVexaError) and writes the
// resolved SERIENBRIEFE and STEUERDATEI back to the ini when they were "*". Raises IniError when the
// file cannot be read or written.
TProgramIniValues ReadProgramSettings(IniFile& ini);

// The per-user registry base from the REGISTRY value: "*" or blank gives "Software\Ruvexa\Version\2.0\";
// a value without "Software\Ruvexa\" gets it in front; a trailing "\"; "/" becomes "\" and "\\" "\".
QString NormalizeRegistryBase(const QString& value);
