/*
 * Opens the installation's database and prepares the run on it. ReadSettings takes user, password
 * and role from the ini file, and ApplyCredentials asks for them where needed; AfterConnect checks
 * the role the server gave, loads the options and offers updates; AfterConstruction finishes with
 * the archive places, the federal state and the tax percent. The steps share the error flag, which
 * is raised in advance and cleared on success, and m_stop, which ends the start once an update
 * program was launched.
 */
#include "shell/core/TDMDBRuvexa.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/TDMDBGetRole.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/SmallHelpers.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ini/IniFile.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/ProgramSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtDebug>

namespace {

// A program of the installation in the application folder (the installations name them with ".exe";
// the Linux programs have no extension).
// An option value read as a whole number; nullopt when it is none.
std::optional<int> number(const QVariant& value)
{
    // Text that is no number is kept apart from 0, so callers pick their own fallback: 2200 for
    // ARCHIVIERTBIS, 0 for KORRFELD_OOE.
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

bool isServerError(const fb::Error& e)
{
    return !e.gdsCodes().isEmpty() || e.sqlCode() != 0;
}

QString fileNamePart(const QString& path)
{
    // Stored paths may use either separator, whatever system runs the program: "C:\Data\arch.fdb"
    // has its last one at 7 and gives "arch.fdb". Without a separator cut is -1 and the whole text
    // comes back.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QVariant emptyAsNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

TDMDBRuvexa::TDMDBRuvexa(QObject* owner) : TDMDBBasis(owner)
{
    setObjectName(QStringLiteral("DMDBRuvexa"));
}

QString TDMDBRuvexa::ConfigurationFileName() const
{
    // ReadSettings puts this name into its error message, perhaps just because the ini could not
    // be found, so a failure here gives a fixed name.
    try {
        return GetIniFileName();
    } catch (const ERuVexaError&) {
        return QStringLiteral("Ruvexa.ini");
    }
}

bool TDMDBRuvexa::IsMainProgram() const
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower();
    return name == QLatin1String("ruvexa") || name == QLatin1String("ruvexa.exe");
}

void TDMDBRuvexa::AfterConstruction()
{
    TDMDBBasis::AfterConstruction();
    if (ErrorFlag()) return;
    SwitchArchiveDatabases();
    // The result is not used: the call is made so that a question about the federal state is asked
    // now, before the check below.
    GetConfiguredLand();
    // Told to end while the federal state was asked: the start goes no further and lets go of the
    // database.
    if (ApplicationTerminated()) {
        Disconnect();
        SetErrorFlag(true);
        return;
    }
    ReadUstProz();
}

void TDMDBRuvexa::ReadSettings()
{
    // Raised in advance: leaving early, as after a refused login, then already counts as failed,
    // and only the end of the try block clears it.
    SetErrorFlag(true);
    m_settingsError.clear();
    QString path;
    try {
        // Three places in turn: the configured path, the application folder and, if that is not
        // known either, the program's own folder.
        path = GetIniFilePath();
    } catch (const ERuVexaError&) {
        try {
            path = GetAppPath(apApplication) + QStringLiteral("Ruvexa.ini");
        } catch (const ERuVexaError&) {
            path = GetProgramPath() + QStringLiteral("Ruvexa.ini");
        }
    }
    try {
        if (!QFileInfo(path).isFile()) throw ERuVexaError(QStringLiteral("Inifile not found"));
        IniFile ini(path);
        const TProgramIniValues values = ReadProgramSettings(ini);
        m_user = values.UserName;
        m_password = values.Password;
        m_role = values.Role;
        m_menus = values.Menus;
        SetLaptopSwap(values.LaptopSwap);
        // An open connection needs no credentials; DATENBANK is then taken from it, so later
        // readers of the setting see the database really in use.
        if (Connected()) {
            SetConfiguredUserName(QStringLiteral("Meister"));
            SetProgramSetting(QStringLiteral("DATENBANK"), DatabaseName());
        } else if (!ApplyCredentials()) {
            return;
        }
        SetErrorFlag(false);
    } catch (const std::exception& e) {
        m_settingsError = QString::fromUtf8(e.what());
        qWarning().noquote() << m_settingsError << path;
        MessageDlg(QStringLiteral("Fehler beim Lesen der Datei \"%1\"").arg(ConfigurationFileName()),
                   TMsgDlgType::Error, mbOK);
        TerminateApplication();
    }
}

bool TDMDBRuvexa::ApplyCredentials()
{
    SetDatabaseName(GetProgramSettingStr(QStringLiteral("DATENBANK")));
    if (DatabaseName().contains(QLatin1String("TestDB")))
        MessageDlg(QStringLiteral("Achtung: Sie befinden sich in der Ruvexa-Testdatenbank!\r\nEventuelle "
                                  "Änderungen wirken sich NICHT auf die Hauptdatenbank aus!"),
                   TMsgDlgType::Information, mbOK);
    // Emptied first, or a second call would add its user, password and role to those of the first.
    DBParams().clear();
    // Stored credentials pass without asking only when user and password are filled and no login
    // is forced. Login works on m_user, m_password and m_role, so the parameters must be built
    // after it.
    const bool result = (!m_user.isEmpty() && !m_password.isEmpty() && !ForceLogin()) ? true : Login();
    if (!result) return false;
    DBParams() << QStringLiteral("user_name=") + m_user << QStringLiteral("password=") + m_password
               << QStringLiteral("sql_role_name=") + m_role;
    SetConnectionCredentials(m_password, m_role);
    return true;
}

bool TDMDBRuvexa::ConnectedRoleHolds()
{
    // The role name comes from the login list, which anyone who could write it could change: what counts
    // is the role the server gave this connection. The database owner and the server's administrator
    // hold every right without one.
    if (m_role.isEmpty()) return true;
    // Firebird accepts a connection whose requested role was not granted and sets CURRENT_ROLE to
    // NONE, so a successful connect proves nothing about the role.
    fb::Transaction tr(DB());
    const QVariantList row = fb::Statement::selectRow(
        DB(), tr,
        QStringLiteral("SELECT TRIM(CURRENT_ROLE), TRIM(CURRENT_USER), TRIM(MON$OWNER) FROM MON$DATABASE"));
    tr.commit();
    const QString granted = row.value(0).toString();
    const QString user = row.value(1).toString();
    // Case is ignored for the role, since Firebird stores unquoted names in capitals. The owner
    // check compares two names that both come from the server.
    return granted.compare(m_role.trimmed(), Qt::CaseInsensitive) == 0 || user == row.value(2).toString() ||
           user == QLatin1String("SYSDBA");
}

void TDMDBRuvexa::SetUserAndPassword(const QString& User, const QString& Password)
{
    m_user = User;
    m_password = Password;
    // The former role belonged to the former user; left in place, ApplyCredentials could send it
    // with the new name.
    m_role.clear();
}

bool TDMDBRuvexa::Login()
{
    TDMDBGetRole login(this);
    login.AfterConstruction();
    return login.Login(m_user, m_password, m_role);
}

void TDMDBRuvexa::CheckProgramVersion(const QString& Text)
{
    int running = 0, network = 0;
    try {
        running = VersionToInt3(GetProgramVersion());
        network = VersionToInt3(Text);
    } catch (const EConvertError&) {
        return; // a version text that is no version offers nothing
    }
    if (running >= network || !IsMainProgram()) return;
    if (MessageDlg(
            QStringLiteral("Es wurde festgestellt, dass im Netzwerk bereits eine neuere Programmversion "
                           "installiert wurde.\r\nEs wird empfohlen, auch auf diesem Computer die aktuellste "
                           "Version zu installieren.\r\nSoll das Update gleich gestartet werden?"),
            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    ShellOpenFile(ApplicationProgramFile(QStringLiteral("RVLiveUpdate")));
    // Only noted here, because this runs inside the options callback of AfterConnect, which closes
    // the connection once the options are loaded.
    m_stop = true;
}

void TDMDBRuvexa::AfterConnect()
{
    if (!Connected()) return;
    // Stays raised on the early returns below; after the options are loaded it takes the value of
    // m_stop.
    SetErrorFlag(true);
    bool roleHolds = false;
    try {
        roleHolds = ConnectedRoleHolds();
    } catch (const fb::Error&) {
        // The check could not be made: the role counts as not given.
    }
    if (!roleHolds) {
        Disconnect();
        MessageDlg(
            QStringLiteral("Die Rolle \"%1\" ist dem Benutzer \"%2\" nicht erteilt.\r\nBitte wenden Sie "
                           "sich an den Administrator.")
                .arg(m_role, m_user),
            TMsgDlgType::Error, mbOK);
        TerminateApplication();
        return;
    }
    // Stays true while nothing speaks against the offer: a DB_LAND value other than 2 or a marker
    // of 2 or more clears it. A cleared value is not set again, so the order of the option rows
    // does not matter.
    bool conversion = true;
    bool engine = false;
    bool markerRowExists = false;
    bool markerToRaise = false;
    try {
        LoadOptionsFromDatabase(DB(), false, true, [&](const QString& name, const QVariant& value) {
            if (name == QLatin1String("CONNECTION")) {
                // The option CONNECTION, together with a configured database that is no Firebird 3
                // one, means that this computer still points to the old database.
                if (!IsFirebird3Database(GetProgramSettingStr(QStringLiteral("DATENBANK")))) engine = true;
            } else if (name == QLatin1String("ARCHIVIERTBIS")) {
                SetArchivedUntilYear(number(value).value_or(2200));
            } else if (name == QLatin1String("UPD_VERSION")) {
                CheckProgramVersion(value.toString());
            }
            if (name.contains(QLatin1String("DB_LAND")) && conversion) conversion = number(value) == 2;
            if (name.contains(QLatin1String("KORRFELD_OOE"))) {
                markerRowExists = true;
                if (number(value).value_or(0) >= 2)
                    conversion = false;
                else
                    markerToRaise = true;
            }
        });
        // The marker row records that the converter was offered: an existing row is raised to "2", and a
        // database that has none gets it, so that the offer is made once and not at every start.
        if (markerToRaise || (conversion && !markerRowExists)) {
            fb::Statement st(DB(), Transaction());
            st.prepare(markerRowExists
                           ? QStringLiteral("UPDATE OPTIONS SET WERT = '2' WHERE NAME = 'KORRFELD_OOE'")
                           : QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES ('KORRFELD_OOE', '2')"));
            st.execute();
            // Committed before the converter is started further down, so a failed launch does not
            // bring the offer back at the next start.
            Transaction().commit();
        }
    } catch (const fb::Error& e) {
        if (isServerError(e))
            MessageDlg(QStringLiteral("User hat keine Zugriffsberechtigung!"), TMsgDlgType::Error, mbOK);
        TerminateApplication();
        return;
    }
    SetOptionsLoaded(true);
    SetOptionConfirmation(true);
    SetErrorFlag(m_stop);
    if (engine) {
        MessageDlg(
            QStringLiteral("Es wurde festgestellt, dass die Datenbank bereits auf Firebird 3.0 umgestellt "
                           "wurde.\r\nDiese Verbindung verweist noch auf die alte Datenbank!\r\nSie müssen "
                           "auch auf diesem Computer die Umstellung vornehmen.\r\nEs wird nun das "
                           "Updateprogramm gestartet."),
            TMsgDlgType::Information, mbOK);
        ShellOpenFile(ApplicationProgramFile(QStringLiteral("Wechslor")));
        m_stop = true;
    }
    // Either launched update ends the start: the connection is closed, and the flag makes
    // AfterConstruction skip its remaining steps.
    if (m_stop) {
        Disconnect();
        SetErrorFlag(true);
    }
    if (conversion) {
        MessageDlg(
            QStringLiteral("Achtung: Es wurden einige Datenbankfelder für die Befunderstellung "
                           "umgestellt!\r\nBestehende Befundvorlagen müssen konvertiert werden!\r\nEs wird "
                           "nun das Konvertierungsprogramm geöffnet, um die Befundumstellung "
                           "durchzuführen!"),
            TMsgDlgType::Information, mbOK);
        try {
            ShellOpenFile(ApplicationProgramFile(QStringLiteral("Textora.exe")));
        } catch (...) {
            // the converter is an offer; the run goes on without it
        }
    }
}

void TDMDBRuvexa::SwitchArchiveDatabases()
{
    const QString folder = GetProgramSettingStr(QStringLiteral("ARCHIVPFAD"));
    const QString server = GetProgramSettingStr(QStringLiteral("ARCHIVSERVER"));
    if (folder.isEmpty() && server.isEmpty()) return;
    try {
        struct Row
        {
            QVariant id;
            QString path, server;
        };
        // The rows are collected before the first update, so the query does not walk over rows
        // that are being changed.
        QList<Row> rows;
        {
            fb::Statement select(DB(), Transaction());
            select.prepare(QStringLiteral("SELECT ID, Pfad, Server FROM ArchivDB WHERE ID>0"));
            select.execute();
            while (select.fetch())
                rows.append({select.value(0), select.value(1).toString(), select.value(2).toString()});
        }
        fb::Statement update(DB(), Transaction());
        update.prepare(QStringLiteral("UPDATE ARCHIVDB SET Pfad=:Pfad, Server=:Server WHERE ID=:ID"));
        for (const Row& row : rows) {
            QString path = row.path;
            QString srv = row.server;
            // Only the folder is exchanged: with ARCHIVPFAD "/srv/archive" the path
            // "C:\Data\arch.fdb" becomes "/srv/archive/arch.fdb". The file name survives, so
            // repeating this at the next start gives the same result.
            if (!folder.isEmpty())
                path = (folder.endsWith(u'/') ? folder : folder + u'/') + fileNamePart(row.path);
            if (!server.isEmpty()) srv = server;
            update.setParam(QStringLiteral("Pfad"), emptyAsNull(path));
            update.setParam(QStringLiteral("Server"), emptyAsNull(srv));
            update.setParam(QStringLiteral("ID"), row.id);
            update.execute();
        }
        // One commit for all rows: after an error none is changed, and the archives do not point
        // partly to the new place.
        Transaction().commit();
    } catch (const fb::Error&) {
        try {
            if (Transaction().isActive()) Transaction().rollback();
        } catch (...) {
            // the warning below says all there is to say
        }
        MessageDlg(QStringLiteral("Fehler beim Umstellen der Archivdatenbanken!"), TMsgDlgType::Warning,
                   mbOK);
    }
}

void TDMDBRuvexa::ReadUstProz()
{
    int version = 0;
    try {
        version = VersionToInt3(GetOptionStr(75));
    } catch (const ERuVexaError&) {
        version = 0; // no readable database version: an old database
    }
    m_ustProz = 20.0;
    if (version >= 2000000) {
        TZPQuery spGetUstProz(this);
        spGetUstProz.setObjectName(QStringLiteral("SPGetUstProz"));
        spGetUstProz.SetDatabase(&DB());
        spGetUstProz.SetTransaction(&Transaction());
        spGetUstProz.SetSQL(QStringLiteral("SELECT Ust_Proz FROM KontoName WHERE ID=150"));
        try {
            spGetUstProz.ExecQuery();
            // No row, or a NULL in it, leaves the 20.0 set above.
            if (!spGetUstProz.Eof() && !spGetUstProz.Fields(0).IsNull())
                m_ustProz = spGetUstProz.Fields(0).AsDouble();
            spGetUstProz.Close();
        } catch (const fb::Error& e) {
            // The run goes on with the default; the error goes to the program's log.
            if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, &spGetUstProz);
            // Needed although 20.0 was set above: an error can still come after the value was
            // read, for instance from Close.
            m_ustProz = 20.0;
        }
    }
    // The data modules' currency fields take the percent from the connection-wide value.
    SetInstallationUstProz(m_ustProz);
}

// Loads the options again over an open connection. No callback is passed, so the version, engine
// and converter checks of AfterConnect are not repeated. A database error raises the connection's
// error flag and ends the program.
void ReloadDatabaseOptions(TDMDBBasis& Connection, bool WithReports)
{
    if (!Connection.Connected()) return;
    try {
        LoadOptionsFromDatabase(Connection.DB(), true, WithReports);
    } catch (const fb::Error& e) {
        if (isServerError(e))
            MessageDlg(QStringLiteral("User hat keine Zugriffsberechtigung!"), TMsgDlgType::Error, mbOK);
        Connection.SetErrorFlag(true);
        TerminateApplication();
    }
}
