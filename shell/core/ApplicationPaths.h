#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The folders, the program ini and the federal state of the configuration in use.
//
// "Application.ini" in the program folder names the registry base of the installation (section
// "Settings", key "REGISTRYBASE"), the program ini's file name ("INIFILE") and the application name.
// Under HKEY_LOCAL_MACHINE\<registry base> each configuration is a sub-key of "Config" holding
// "IniPath"; "ProgData" holds "ProgPath", "ApplicationPath" and "DataPath" for the whole installation.
// Folders are returned with a trailing "/" and with environment variables (%NAME% or ${NAME}) expanded;
// a folder that is not set is an empty text.

// The path kinds of GetAppPath.
enum TAppPathKind
{
    apReports = 0, // base + "Reports"
    apIni = 1,     // "IniPath" of the configuration, else base + "Ini" with "ProgPath", else program folder
    apScript = 2,  // base + "Script"
    apSQL = 3,     // base + "SQL"
    apTemp = 4,    // base + "Temp"
    apApplication = 5, // "ApplicationPath", else program folder
    apData = 6,        // "DataPath"
    apProgPath = 7,    // "ProgPath" (installation base)
    apDoc = 8,         // application folder + "Doc"
    apFR = 9,          // application folder + "FR"
    apDataFolder = 10, // "ProgPath" + "DATA" when that folder exists
    apMaker = 11,      // value "Path" of the maker's key when that folder exists
};

// The configuration name: the start-up container sets it from the command line; the resolver replaces
// it by the only configuration or by the user's choice.
QString GetConfigName();
void SetConfigName(const QString& name);
// Position of the configuration in use among the configuration keys; -1 before the first question.
int GetConfigIndex();

// Values of "Application.ini" (loaded on first use; "*" for a missing key). Raise ERuVexaError
// "Application.ini not found" or "Application.ini: Fehler beim Lesen".
QString GetRegistryBase(); // with a trailing backslash (a registry key, not a folder)
QString GetIniFileName();
QString GetApplicationName();

QString GetIniFilePath();
QString GetAppPath(int kind);
// A value of "ProgData" (`fromProgData`) or of the configuration in use, with a trailing "/"; empty when
// missing or on any registry error.
QString ReadConfigValue(bool fromProgData, const QString& valueName);
// Lets the user choose one of the configurations; returns its position.
int ChooseConfiguration(const QStringList& names);

// The federal state code (cached); shows the federal-state dialog while none is set, unless the program
// was told to end (ApplicationTerminated): then -1.
int GetConfiguredLand();
// The same code as far as it is set already, without asking: -1 while none is set (for labels that a
// window built before the choice may show either way).
int KnownConfiguredLand();
// The federal state's name by its code (0 Wien ... 9 "Alle Bundesländer", 10
// "Salzburg+Niederösterreich"); empty for any other code.
QString FederalStateName(int code);
// Replaces the cached code (the main window after the federal-state dialog); -1 reads it again.
void SetConfiguredLand(int code);
// The price mask of the federal state; raises ERuVexaError "Keine Preismaske vorhanden" for other codes.
int GetConfiguredPreisMask();

// Starts a companion program from the companion folder with one argument (none when empty). When it
// is missing, offers the maker's download page in the browser; nothing downloaded is ever run by us.
bool StartCompanionProgram(const QString& exeName, const QString& parameters);
// The companion folder: a sibling "Zusatzprogramme" of the application folder.
QString GetCompanionProgramFolder();
// The file of a program in a folder under its Windows name when a file of that name is there, else
// under the name without ".exe" (the program's name on Linux, also when it is missing).
QString ProgramFileIn(const QString& folder, const QString& exeName);
// The same in the application folder.
QString ApplicationProgramFile(const QString& exeName);

// The per-user registry base (HKEY_CURRENT_USER); the connection module sets the one of the program
// ini. Default "SOFTWARE\Ruvexa\Version\2.0\".
QString GetUserRegistryBase();
void SetUserRegistryBase(const QString& base);

// Windows of higher subsystems and tests put in their dialogs here.
void SetConfigurationChooser(std::function<int(const QStringList& names)> chooser);
void SetFederalStateDialog(std::function<void()> dialog);
void SetCompanionDownloadQuestion(std::function<bool(const QString& question)> ask);

// Back to the start values (as at unit initialisation).
void ClearApplicationPaths();
