/*
 * Works out folders, the program ini and the federal state code from Application.ini and the
 * registry, and finds and starts companion programs. The getters and setters share one State
 * object. Application.ini comes first, because its registry base names the key under which the
 * configurations and the installation's folders are looked up; GetAppPath then takes a value or
 * its fallback, expands environment variables and adds the trailing slash. A configuration name
 * has to be set before the first lookup of a configuration value, otherwise several configurations
 * lead to a question to the user.
 */
#include "shell/core/ApplicationPaths.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/ini/IniDocument.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMEChooseConfig.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

// The maker's choices left open: its company key, its companion folder, its remote-service program
// and the page that offers that program for download.
const char* const kMakerKey = "SOFTWARE\\RuvexaSoft";
// Relative to the application folder; GetCompanionProgramFolder resolves the "..".
const char* const kCompanionFolder = "../Zusatzprogramme/";
const char* const kRemoteServiceName = "Ruvexa Fernwartung";
const char* const kDownloadPage = "https://www.ruvexa.at/download/fernwartung";
const char* const kDefaultUserBase = "SOFTWARE\\Ruvexa\\Version\\2.0\\";

// The values found so far and the replaceable dialogs. An empty chooser or downloadQuestion means
// the built-in dialog, an empty landDialog means that nobody is asked.
struct State
{
    // True only after a complete read of Application.ini, so a failed read is tried again on the
    // next call.
    bool loaded = false;
    QString registryBase, iniFileName, applicationName;
    QString configName;
    int configIndex = -1;
    // A negative code means not known yet; GetConfiguredLand stores only codes from 0 upwards
    // here.
    int land = -1;
    QString userBase = QString::fromLatin1(kDefaultUserBase);
    std::function<int(const QStringList&)> chooser;
    std::function<void()> landDialog;
    std::function<bool(const QString&)> downloadQuestion;
};

State& state()
{
    // Constructed on first use, so functions called during static initialisation find it ready.
    static State s;
    return s;
}

std::string key(const QString& k)
{
    return k.toStdString();
}

QString withTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A folder with its trailing "/"; an empty one, or only "/", is not set.
QString folderText(const QString& value)
{
    // The slash is added first, so an empty value and "/" both end up as "/" and one comparison
    // catches them.
    const QString f = withTrailingSlash(value);
    return f == QLatin1String("/") ? QString() : f;
}

// %NAME% (Windows form) and ${NAME}; unknown names stay as they are.
QString expandEnvironment(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("%([A-Za-z_][A-Za-z0-9_]*)%|\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QString out;
    // End of the previous match. For "a%X%b" with X set to "1", the loop appends "a" and "1" and
    // leaves last at 4; the rest "b" makes "a1b".
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        out += text.mid(last, m.capturedStart() - last);
        // A variable that is set but empty is replaced by nothing; only an unset one keeps its
        // original text.
        out += qEnvironmentVariableIsSet(qPrintable(name)) ? qEnvironmentVariable(qPrintable(name))
                                                           : m.captured(0);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

void loadApplicationIni()
{
    State& s = state();
    if (s.loaded) return;
    const QString file = GetProgramPath() + QStringLiteral("Application.ini");
    if (!QFileInfo(file).isFile()) throw ERuVexaError(QStringLiteral("Application.ini not found"));
    try {
        const IniDocument ini(file.toStdString());
        const auto read = [&](const char* k) {
            return QString::fromStdString(ini.ReadString("Settings", k, "*"));
        };
        s.registryBase = read("REGISTRYBASE");
        // The callers append "Config" or "ProgData" directly, so the base must end with a
        // backslash; a missing key therefore gives "*\".
        if (!s.registryBase.endsWith(u'\\')) s.registryBase += u'\\';
        s.iniFileName = read("INIFILE");
        s.applicationName = read("APPLICATIONNAME");
    } catch (const IniError&) {
        // Clears away a half-finished read; loaded stays false, so the next getter reads the file
        // again.
        s.registryBase = s.iniFileName = s.applicationName = QStringLiteral("*");
        throw ERuVexaError(QStringLiteral("Application.ini: Fehler beim Lesen"));
    }
    s.loaded = true;
}

// The configuration in use, asking the user once when several exist; empty when there is none.
QString configurationKey()
{
    State& s = state();
    Registry reg(RegistryRoot::LocalMachine);
    if (!reg.OpenKeyReadOnly(key(QStringLiteral("\\") + GetRegistryBase() + QStringLiteral("Config"))))
        return {};
    QStringList names;
    for (const auto& n : reg.GetKeyNames())
        names << QString::fromStdString(n);
    if (names.isEmpty()) return {};
    // A single configuration is taken even when SetConfigName gave another name.
    if (names.size() == 1) {
        s.configName = names.first();
        s.configIndex = 0;
    } else {
        int found = -1;
        for (int i = 0; i < names.size() && !s.configName.isEmpty(); ++i)
            if (names[i].compare(s.configName, Qt::CaseInsensitive) == 0) found = i;
        // Reached when no name was set or the set name matches no key. The chooser's answer is
        // forced into the list, so -1 becomes 0. The chosen name is stored and found by the loop
        // next time, which is why the question comes only once.
        if (found < 0) {
            found = qBound(0, ChooseConfiguration(names), int(names.size() - 1));
            s.configName = names[found];
        }
        s.configIndex = found;
    }
    return GetRegistryBase() + QStringLiteral("Config\\") + s.configName;
}

QString programFolder()
{
    return GetProgramPath();
}

// The database error handler appends its log "Ruvexa.log" to the installation base folder.
const bool kLogFolderInstalled = [] {
    // Runs at program start as part of initialising the constant, without anyone calling it. The
    // folder is handed over as a function and not as a finished path.
    TDMErrorHandling::SetLogFolderFunction([] { return GetAppPath(apProgPath); });
    return true;
}();

} // namespace

QString GetConfigName()
{
    return state().configName;
}

void SetConfigName(const QString& name)
{
    state().configName = name;
}

int GetConfigIndex()
{
    return state().configIndex;
}

QString GetRegistryBase()
{
    loadApplicationIni();
    return state().registryBase;
}

QString GetIniFileName()
{
    loadApplicationIni();
    return state().iniFileName;
}

QString GetApplicationName()
{
    loadApplicationIni();
    return state().applicationName;
}

QString ReadConfigValue(bool fromProgData, const QString& valueName)
{
    // Asking for a configuration value can open the configuration chooser. The key is worked out
    // before the try block, so an ERuVexaError from reading Application.ini reaches the caller and
    // is not turned into an empty text.
    const QString keyPath =
        fromProgData ? GetRegistryBase() + QStringLiteral("ProgData") : configurationKey();
    if (keyPath.isEmpty()) return {};
    try {
        Registry reg(RegistryRoot::LocalMachine);
        if (!reg.OpenKeyReadOnly(key(u'\\' + keyPath))) return {};
        // Every value is treated as a folder: "abc" comes back as "abc/". Values that are not
        // folders must not be read through this function.
        return folderText(QString::fromStdString(reg.ReadString(key(valueName))));
    } catch (const RegistryError&) {
        return {};
    }
}

QString GetIniFilePath()
{
    const QString iniPath = ReadConfigValue(false, QStringLiteral("IniPath"));
    // The expansion covers the whole text, so variables in the ini file name are replaced too.
    return expandEnvironment((iniPath.isEmpty() ? programFolder() : iniPath) + GetIniFileName());
}

QString GetAppPath(int kind)
{
    // Kept apart from base because apIni, apProgPath and apDataFolder must tell a missing
    // "ProgPath" from the program folder.
    const QString progPath = ReadConfigValue(true, QStringLiteral("ProgPath"));
    const QString base = progPath.isEmpty() ? programFolder() : progPath;
    const auto application = [] {
        const QString a = ReadConfigValue(true, QStringLiteral("ApplicationPath"));
        return a.isEmpty() ? programFolder() : a;
    };
    QString path;
    switch (kind) {
    case apReports:
        path = base + QStringLiteral("Reports");
        break;
    case apIni: {
        path = ReadConfigValue(false, QStringLiteral("IniPath"));
        if (path.isEmpty()) path = progPath.isEmpty() ? programFolder() : progPath + QStringLiteral("Ini");
        break;
    }
    case apScript:
        path = base + QStringLiteral("Script");
        break;
    case apSQL:
        path = base + QStringLiteral("SQL");
        break;
    case apTemp:
        path = base + QStringLiteral("Temp");
        break;
    case apApplication:
        path = application();
        break;
    case apData:
        path = ReadConfigValue(true, QStringLiteral("DataPath"));
        break;
    case apProgPath:
        // Stays empty when "ProgPath" is not set, unlike the kinds built on base.
        path = progPath;
        break;
    case apDoc:
        path = application() + QStringLiteral("Doc/");
        break;
    case apFR:
        path = application() + QStringLiteral("FR/");
        break;
    case apDataFolder:
        // Without "ProgPath" there is no data folder (not one relative to the working folder).
        if (!progPath.isEmpty() && QFileInfo(expandEnvironment(progPath + QStringLiteral("DATA"))).isDir())
            path = progPath + QStringLiteral("DATA/");
        break;
    case apMaker: {
        const QString maker =
            QString::fromStdString(Registry::readString(RegistryRoot::LocalMachine, kMakerKey, "Path", ""));
        // The existence test needs the expanded text, while path keeps the raw one, because the
        // expansion for the result follows after the switch.
        if (!maker.isEmpty() && QFileInfo(expandEnvironment(maker)).isDir()) path = maker;
        break;
    }
    default:
        path = base;
    }
    if (path.isEmpty()) return {};
    // Adds the slash that cases such as "Reports" leave out: base "C:/R/" gives "C:/R/Reports/".
    return folderText(expandEnvironment(path));
}

int ChooseConfiguration(const QStringList& names)
{
    State& s = state();
    // The answer is passed on unchecked; configurationKey limits it to the list.
    if (s.chooser) return s.chooser(names);
    return TMEChooseConfig::Choose(names);
}

QString FederalStateName(int code)
{
    // The code is the index, so the order is fixed: 8 gives "Kärnten", while -1 and 11 give an
    // empty text.
    static const char* const names[] = {"Wien",
                                        "Niederösterreich",
                                        "Oberösterreich",
                                        "Salzburg",
                                        "Tirol",
                                        "Vorarlberg",
                                        "Burgenland",
                                        "Steiermark",
                                        "Kärnten",
                                        "Alle Bundesländer",
                                        "Salzburg+Niederösterreich"};
    if (code < 0 || code >= int(std::size(names))) return {};
    return QString::fromUtf8(names[code]);
}

namespace {
int readConfiguredLand(const State& s)
{
    bool ok = false;
    const int code =
        QString::fromStdString(Registry::readString(RegistryRoot::CurrentUser, key(s.userBase), "Land", "-1"))
            .trimmed()
            .toInt(&ok);
    // Text that is not a number counts as not set, like a missing value.
    return ok ? code : -1;
}
} // namespace

int KnownConfiguredLand()
{
    const State& s = state();
    // The code read here is not cached, so a later GetConfiguredLand still reads the registry and
    // may ask.
    return s.land >= 0 ? s.land : readConfiguredLand(s);
}

int GetConfiguredLand()
{
    State& s = state();
    if (s.land >= 0) return s.land;
    const auto read = [&] { return readConfiguredLand(s); };
    int code = read();
    // A program told to end asks nothing more: the state stays unchosen until the next start.
    if (code < 0 && s.landDialog && !ApplicationTerminated()) {
        // The dialog returns nothing, so its choice must be in the registry when it closes. If the
        // code is still negative afterwards, nothing is cached and the next call asks again.
        s.landDialog();
        code = read();
    }
    if (code >= 0) s.land = code;
    return code;
}

void SetConfiguredLand(int code)
{
    state().land = code;
}

int GetConfiguredPreisMask()
{
    // May show the federal-state dialog. A code that is still unset ends in the default branch and
    // raises the error.
    switch (GetConfiguredLand()) {
    case 0:
        return 165;
    case 1:
        return 164;
    case 2:
    case 5:
        return 132;
    case 3:
        return 260;
    case 4:
        return 544;
    case 6:
        return 10;
    case 7:
        return 17;
    case 8:
        return 72;
    case 9:
        return 123;
    case 10:
        return 420;
    default:
        throw ERuVexaError(QStringLiteral("Keine Preismaske vorhanden"));
    }
}

QString GetCompanionProgramFolder()
{
    // cleanPath resolves the ".." but drops the final slash, so it is put back for ProgramFileIn,
    // which simply joins folder and name.
    return withTrailingSlash(
        QDir::cleanPath(GetAppPath(apApplication) + QString::fromLatin1(kCompanionFolder)));
}

QString ProgramFileIn(const QString& folder, const QString& exeName)
{
    const QString file = folder + exeName;
    // A name without ".exe" is returned as it is, whether or not the file exists.
    if (QFileInfo::exists(file) || !exeName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) return file;
    // A program that is not there is named as it would be installed here, without the Windows
    // ending: the message about it names a file the user can look for.
    return folder + exeName.chopped(4);
}

QString ApplicationProgramFile(const QString& exeName)
{
    return ProgramFileIn(GetAppPath(apApplication), exeName);
}

bool StartCompanionProgram(const QString& exeName, const QString& parameters)
{
    const QString program = ProgramFileIn(GetCompanionProgramFolder(), exeName);
    if (QFileInfo::exists(program)) return ShellOpenFile(program, parameters);

    const QString question = QStringLiteral("Das benötigte Programm wurde noch nicht installiert.\r\n"
                                            "Soll das Programm jetzt heruntergeladen werden?\r\nHinweis: \"") +
                             QString::fromLatin1(kRemoteServiceName) +
                             QStringLiteral("\" muss zur Installation geschlossen werden!");
    // Stays false when there is neither a registered question nor a QApplication, since a message
    // box needs one.
    bool yes = false;
    if (state().downloadQuestion) {
        yes = state().downloadQuestion(question);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        yes = QMessageBox::question(QApplication::activeWindow(), ApplicationTitle(), question,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    // The installer is never fetched and run unchecked by the program: the user gets the maker's
    // download page in the browser and installs from there.
    if (yes) ShellOpenFile(QString::fromLatin1(kDownloadPage));
    // The program was not started, whatever the answer to the question was.
    return false;
}

QString GetUserRegistryBase()
{
    return state().userBase;
}

void SetUserRegistryBase(const QString& base)
{
    // Adds the missing backslash: "SOFTWARE\X" becomes "SOFTWARE\X\". An empty base stays empty.
    state().userBase = base.isEmpty() || base.endsWith(u'\\') ? base : base + u'\\';
}

void SetConfigurationChooser(std::function<int(const QStringList&)> chooser)
{
    state().chooser = std::move(chooser);
}

void SetFederalStateDialog(std::function<void()> dialog)
{
    state().landDialog = std::move(dialog);
}

void SetCompanionDownloadQuestion(std::function<bool(const QString&)> ask)
{
    state().downloadQuestion = std::move(ask);
}

void ClearApplicationPaths()
{
    State& s = state();
    // Makes the next getter read Application.ini again. The user registry base and the registered
    // dialogs are left as they were set.
    s.loaded = false;
    s.registryBase.clear();
    s.iniFileName.clear();
    s.applicationName.clear();
    s.configName.clear();
    s.configIndex = -1;
    s.land = -1;
}
