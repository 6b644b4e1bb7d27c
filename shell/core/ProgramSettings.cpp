/*
 * Reads the station's ini and spreads its values: settings go into the shared program settings,
 * some flags, the registry base and the invoice circle also into their globals, and login data,
 * laptop flag and menu keys into the returned struct. ReadProgramSettings works in two passes:
 * keys are first stored with their defaults, where "*" stands for a value still to be worked out,
 * then the marks for a few of them are replaced. Later defaults and the second pass read earlier
 * settings back through str(), so the order of the calls matters.
 */
#include "shell/core/ProgramSettings.h"

#include "foundation/data/ConnectionGlobals.h"
#include "platform/ini/IniFile.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

namespace {

const QString kSettings = QStringLiteral("Einstellungen");
const QString kDriver = QStringLiteral("Treiber");

// A trailing folder separator; an empty value becomes "/".
QString itb(const QString& value)
{
    return value.endsWith(u'/') ? value : value + u'/';
}

QString withoutLeadingAt(const QString& value)
{
    return value.startsWith(u'@') ? value.mid(1) : value;
}

void set(const QString& key, const QVariant& value)
{
    SetProgramSetting(key, value);
}

// Gives back what set() stored under the key, so it may only be used once that key has been
// through its own set().
QString str(const QString& key)
{
    return GetProgramSettingStr(key);
}

} // namespace

const std::array<QString, 5>& ReportMenuSections()
{
    // The position here is the index into TProgramIniValues::Menus, so a new or moved section
    // changes that array's meaning and, for a new one, both array sizes.
    static const std::array<QString, 5> sections = {
        QStringLiteral("MENU-Rechnung"), QStringLiteral("MENU-Buchung"), QStringLiteral("MENU-FIBU"),
        QStringLiteral("MENU-Ausgabelisten"), QStringLiteral("MENU-Arbeitsplanung")};
    return sections;
}

QString NormalizeRegistryBase(const QString& value)
{
    const QString prefix = QStringLiteral("Software\\Ruvexa\\");
    QString base = value;
    if (base.trimmed().isEmpty() || base == QLatin1String("*"))
        base = QStringLiteral("Software\\Ruvexa\\Version\\2.0\\");
    // Registry keys are the same whatever their case: "SOFTWARE\Ruvexa\..." needs no prefix either.
    if (!base.contains(prefix, Qt::CaseInsensitive)) base = prefix + base;
    // "Praxis/" shows why the clean-up follows: with the prefix and this backslash it is
    // "Software\Ruvexa\Praxis/\", turning the slash leaves two backslashes at the end, and the
    // loop below makes them one.
    if (!base.endsWith(u'\\')) base += u'\\';
    base.replace(u'/', u'\\');
    // One replace makes two backslashes out of four, so it repeats until no pair is left.
    while (base.contains(QLatin1String("\\\\")))
        base.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return base;
}

TProgramIniValues ReadProgramSettings(IniFile& ini)
{
    TProgramIniValues out;
    // The default is worked out before the ini is asked, so a GetAppPath that raises ends the
    // reading even when the key is present. Settings stored up to then stay stored.
    const auto read = [&](const QString& section, const QString& key, const QString& def) {
        return ini.ReadString(section, key, def);
    };
    const auto readSetting = [&](const QString& key, const QString& def) {
        return read(kSettings, key, def);
    };

    set(QStringLiteral("DATENBANK"), readSetting(QStringLiteral("DATENBANK"), QStringLiteral("*")));
    set(QStringLiteral("BLOBDATA"), readSetting(QStringLiteral("BLOBDATA"), QStringLiteral("*")));
    set(QStringLiteral("SERVER"), itb(readSetting(QStringLiteral("SERVER"), QStringLiteral("*"))));
    set(QStringLiteral("DEVICENAME"), readSetting(QStringLiteral("DEVICENAME"), QString()));
    set(QStringLiteral("PROGRAMMVERZEICHNIS"),
        itb(readSetting(QStringLiteral("PROGRAMMVERZEICHNIS"), GetAppPath(apApplication))));
    set(QStringLiteral("DATEIEN"), itb(readSetting(QStringLiteral("DATEIEN"), QStringLiteral("*"))));
    set(QStringLiteral("SKRIPT"), itb(readSetting(QStringLiteral("SKRIPT"), GetAppPath(apScript))));
    set(QStringLiteral("BANKDATEIEN"), itb(readSetting(QStringLiteral("BANKDATEIEN"), QStringLiteral("*"))));
    {
        QString copy = itb(readSetting(QStringLiteral("BANKDATEI_KOPIE"), QString()));
        // An empty value came back from itb as "/"; it is emptied again so that no copy folder
        // does not turn into the root folder.
        if (copy == QLatin1String("/")) copy.clear();
        set(QStringLiteral("BANKDATEI_KOPIE"), copy);
    }
    set(QStringLiteral("BEFUNDE"), itb(readSetting(QStringLiteral("BEFUNDE"), QStringLiteral("*"))));
    set(QStringLiteral("TITEL"), readSetting(QStringLiteral("TITEL"), QStringLiteral("*")));
    set(QStringLiteral("REPORTS"), readSetting(QStringLiteral("REPORTS"), QStringLiteral("*")).trimmed());
    set(QStringLiteral("SICHERUNG"),
        itb(readSetting(QStringLiteral("SICHERUNG"), QStringLiteral("*")).trimmed()));
    set(QStringLiteral("SERIENBRIEFE"),
        itb(readSetting(QStringLiteral("SERIENBRIEFE"), QStringLiteral("*")).trimmed()));
    set(QStringLiteral("STEUERDATEI"),
        readSetting(QStringLiteral("STEUERDATEI"), QStringLiteral("*")).trimmed());
    set(QStringLiteral("SMSCLIENT"),
        readSetting(QStringLiteral("SMSCLIENT"), GetAppPath(apApplication) + QStringLiteral("SMSClient.ini"))
            .trimmed());
    // Ends with "/", so the defaults here and in the second pass can append their names directly.
    const QString dataFolder = itb(GetAppPath(apData));
    set(QStringLiteral("VORLAGEN"),
        itb(readSetting(QStringLiteral("VORLAGEN"), dataFolder + QStringLiteral("Vorlagen"))));
    set(QStringLiteral("PDFVORLAGEN"),
        itb(readSetting(QStringLiteral("PDFVORLAGEN"), dataFolder + QStringLiteral("PDFVorlagen"))));
    set(QStringLiteral("TEMP"), itb(readSetting(QStringLiteral("TEMP"), GetAppPath(apTemp))));
    // Joined as it comes, without itb, so this path has to bring its own trailing separator.
    const QString installation = GetAppPath(apProgPath);
    set(QStringLiteral("PDAPFAD"),
        itb(readSetting(QStringLiteral("PDAPFAD"), installation + QStringLiteral("DATA"))));
    set(QStringLiteral("PDFPFAD"),
        itb(readSetting(QStringLiteral("PDFPFAD"), installation + QStringLiteral("PDF"))));
    set(QStringLiteral("ERECHNUNG"),
        itb(readSetting(QStringLiteral("ERECHNUNG"), installation + QStringLiteral("DATA/EIB"))));
    // Read a second time on purpose: older installations relied on this value winning.
    set(QStringLiteral("BEFUNDE"), itb(readSetting(QStringLiteral("BEFUNDE"), QStringLiteral("*"))));
    {
        const QString v = readSetting(QStringLiteral("BACKUPCHECK"), QStringLiteral("*"));
        set(QStringLiteral("BACKUPCHECK"), v);
        // Only "NEIN", in any case, switches the check off; the default "*" or any other text
        // leaves it on.
        SetBackupCheckOff(v.compare(QLatin1String("NEIN"), Qt::CaseInsensitive) == 0);
    }
    set(QStringLiteral("LINKTELEFON"),
        withoutLeadingAt(readSetting(QStringLiteral("LINKTELEFON"), QString())));
    set(QStringLiteral("LINKEMAIL"), withoutLeadingAt(readSetting(QStringLiteral("LINKEMAIL"), QString())));
    {
        // Empty stays empty here, since itb would make it "/".
        const QString v = readSetting(QStringLiteral("EXCHANGEDIR"), QString());
        set(QStringLiteral("EXCHANGEDIR"), v.isEmpty() ? v : itb(v));
    }
    {
        const QString v = readSetting(QStringLiteral("ISTSERVER"), QStringLiteral("JA"));
        set(QStringLiteral("ISTSERVER"), v);
        // The default "JA" makes a station without this key a server; any text other than "JA"
        // makes it none.
        SetServerStation(v.toUpper() == QLatin1String("JA"));
    }
    {
        const QString v = readSetting(QStringLiteral("HINTERGRUNDTASKS"), QString());
        set(QStringLiteral("HINTERGRUNDTASKS"), v);
        SetBackgroundTasksSynchronous(v.toUpper() == QLatin1String("NEIN"));
    }
    {
        const QString v = readSetting(QStringLiteral("REMOTELAP"), QString());
        set(QStringLiteral("REMOTELAP"), v);
        // ISTSERVER is asked again with an empty default: the swap needs "NEIN" actually written
        // in the ini, a missing key is not enough.
        out.LaptopSwap =
            v.toUpper() == QLatin1String("JA") &&
            readSetting(QStringLiteral("ISTSERVER"), QString()).toUpper() == QLatin1String("NEIN");
    }
    set(QStringLiteral("ZIVDATEI"),
        read(kDriver, QStringLiteral("ZIVDATEI"), str(QStringLiteral("TEMP")) + QStringLiteral("EMDat.txt"))
            .trimmed());
    set(QStringLiteral("ZIVEXPORT"),
        read(kDriver, QStringLiteral("ZIVEXPORT"), str(QStringLiteral("TEMP")) + QStringLiteral("EMDat.txt"))
            .trimmed());
    set(QStringLiteral("REGISTRY"), readSetting(QStringLiteral("REGISTRY"), QStringLiteral("*")));
    {
        bool ok = false;
        // Without the key the result is 3, " 2 " gives 2, and a text that is no integer gives 0.
        const int v = readSetting(QStringLiteral("PDFEXPORT"), QStringLiteral("3")).trimmed().toInt(&ok);
        set(QStringLiteral("PDFEXPORT"), ok ? v : 0);
    }
    set(QStringLiteral("PROXY"), read(QStringLiteral("LiveUpdate"), QStringLiteral("PROXY"), QString()));
    set(QStringLiteral("PORT"),
        int(ini.ReadInteger(QStringLiteral("LiveUpdate"), QStringLiteral("PORT"), 0)));
    {
        const int circle = int(ini.ReadInteger(kSettings, QStringLiteral("RECHNUNGSKREIS"), 0));
        set(QStringLiteral("RECHNUNGSKREIS"), circle);
        // The registry gets its own copy, because GetRechnungskreis prefers a circle other than 0
        // to option 38.
        SetIniRechnungskreis(circle);
    }
    for (const QString& key : {QStringLiteral("FIRMAKEHRUNGEN"), QStringLiteral("FIRMAEXTRARECHNUNG")}) {
        // The default -1 tells a missing key from a written 0: 0 is stored as a number, while a
        // missing or negative value becomes an invalid QVariant.
        const long long v = ini.ReadInteger(kSettings, key, -1);
        set(key, v < 0 ? QVariant() : QVariant(int(v)));
    }
    set(QStringLiteral("ARCHIVSERVER"),
        read(QStringLiteral("Substitution"), QStringLiteral("ARCHIVSERVER"), QString()).trimmed());
    set(QStringLiteral("ARCHIVPFAD"),
        read(QStringLiteral("Substitution"), QStringLiteral("ARCHIVPFAD"), QString()).trimmed());
    out.Role = readSetting(QStringLiteral("ROLLE"), QString());
    out.UserName = readSetting(QStringLiteral("USERNAME"), QString());
    out.Password = readSetting(QStringLiteral("PASSWORT"), QString());
    set(QStringLiteral("ROLLE"), out.Role);
    set(QStringLiteral("USERNAME"), out.UserName);
    SetConfiguredUserName(out.UserName);
    for (int i = 1; i <= 3; ++i) {
        for (const QString& prefix :
             {QStringLiteral("TREIBER_MESSGERAET"), QStringLiteral("NAME_MESSGERAET")}) {
            // Gives the six keys TREIBER_MESSGERAET1 to 3 and NAME_MESSGERAET1 to 3, used alike in
            // the ini and in the settings.
            const QString key = prefix + QString::number(i);
            set(key, read(kDriver, key, QString()).trimmed());
        }
    }
    set(QStringLiteral("DOCVORLAGE"),
        read(QStringLiteral("Vorlagen"), QStringLiteral("DOCVORLAGE"),
             str(QStringLiteral("PROGRAMMVERZEICHNIS")) + QStringLiteral("NewDoc.doc"))
            .trimmed());
    set(QStringLiteral("OLEVORLAGE"),
        read(QStringLiteral("Vorlagen"), QStringLiteral("OLEVORLAGE"),
             str(QStringLiteral("PROGRAMMVERZEICHNIS")) + QStringLiteral("NewOLE.vsd"))
            .trimmed());

    // Values that stand for other settings.
    const QString registryBase = NormalizeRegistryBase(str(QStringLiteral("REGISTRY")));
    set(QStringLiteral("REGISTRY"), registryBase);
    // The per-user options live below this base, so it has to be set before they are read.
    SetUserRegistryBase(registryBase);
    // Has to come before BEFUNDE, which takes over the finished TEMP: with "*" for both, each ends
    // up as PROGRAMMVERZEICHNIS.
    if (str(QStringLiteral("TEMP")) == QLatin1String("*/") ||
        str(QStringLiteral("TEMP")) == QLatin1String("*"))
        set(QStringLiteral("TEMP"), str(QStringLiteral("PROGRAMMVERZEICHNIS")));
    if (str(QStringLiteral("BEFUNDE")) == QLatin1String("*/"))
        set(QStringLiteral("BEFUNDE"), str(QStringLiteral("TEMP")));
    if (str(QStringLiteral("TITEL")) == QLatin1String("*")) set(QStringLiteral("TITEL"), QString());
    {
        QString reports = str(QStringLiteral("REPORTS"));
        // REPORTS was stored without itb, so the mark is still the bare "*"; the separator is
        // added only after the default is chosen.
        if (reports == QLatin1String("*") || reports.isEmpty())
            reports = dataFolder + QStringLiteral("Reports/");
        set(QStringLiteral("REPORTS"), itb(reports));
    }
    if (str(QStringLiteral("SERIENBRIEFE")) == QLatin1String("*/")) {
        set(QStringLiteral("SERIENBRIEFE"), dataFolder + QStringLiteral("Serienbriefe/"));
        // From now on the ini holds a real path, so the next reading skips this branch and a data
        // folder that moves later no longer changes the setting.
        ini.WriteString(kSettings, QStringLiteral("SERIENBRIEFE"), str(QStringLiteral("SERIENBRIEFE")));
    }
    // This names a file and never went through itb, hence the test for "*" without a slash.
    if (str(QStringLiteral("STEUERDATEI")) == QLatin1String("*")) {
        set(QStringLiteral("STEUERDATEI"), dataFolder + QStringLiteral("Serienbriefe/Steuerdat.rtf"));
        ini.WriteString(kSettings, QStringLiteral("STEUERDATEI"), str(QStringLiteral("STEUERDATEI")));
    }

    for (size_t i = 0; i < ReportMenuSections().size(); ++i)
        out.Menus[i] = ini.ReadSection(ReportMenuSections()[i]);
    return out;
}
