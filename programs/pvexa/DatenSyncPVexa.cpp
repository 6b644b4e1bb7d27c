/*
 * Keeps the mobile devices' rows and logins, builds a local database for them and answers the
 * request files they leave in the exchange folder. SyncDevices and configureDevice share one path:
 * PrepareDevice sorts names by database kind, CopyTemplate, ConnectLocal, PrepareMainDatabase and
 * FillTables produce a working file, and PlaceDatabase copies it for a device. The steps must run
 * in this order, because each relies on what the one before left, and m_sqlite selects the file
 * they all mean. Main database work shares the transaction m_trans; logins go through TDMGrantUser
 * and its separate connections.
 */
#include "programs/pvexa/DatenSyncPVexa.h"

#include "programs/pvexa/DatenGrantUser.h"
#include "programs/pvexa/PVexaLocalDatabase.h"
#include "programs/pvexa/PVexaRequest.h"
#include "programs/pvexa/PVexaSections.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/core/CodePage.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <openssl/rand.h>

#include <cstdio>

namespace {

// The second key lies below the first: one subkey per device under Clients, and the time of the
// last synchronisation in the parent.
const char kMobileKey[] = "\\Software\\Ruvexa\\Mobile Applications";
const char kClientsKey[] = "\\Software\\Ruvexa\\Mobile Applications\\Clients";
// ChangeDeviceName compares this with the upper-cased results of loginRoles, so it has to stay in
// upper case.
const QString kRole = QStringLiteral("ROLLE_SYNC");
// The first letter carries meaning: PrepareDevice reads A as SQLite and M as Compact from a
// device's row. The P version goes into the server's own row.
const QString kSQLiteVersion = QStringLiteral("A03.02.00");
const QString kCompactVersion = QStringLiteral("M03.02.00");
const QString kServerVersion = QStringLiteral("P03.02.00");

QString withSlash(QString folder)
{
    // The paths are later built by plain concatenation, so a folder must end in a slash. An empty
    // folder stays empty, since a lone slash would mean the root directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// A password nobody can derive from the device's name.
QString randomPassword()
{
    // Letters and digits that are easily confused, such as I, O, l, 0 and 1, are left out.
    static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    unsigned char bytes[16];
    // RAND_bytes returns 1 on success only. Otherwise the buffer must not be used, so no password
    // is made at all.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw ERuVexaError(QStringLiteral("Kein Zufallswert verfügbar."));
    QString password;
    // sizeof counts the closing zero, hence the minus 1, which leaves 57 characters. A byte of 200
    // gives 200 % 57 = 29 and so the letter f; 16 bytes give 16 characters.
    for (unsigned char b : bytes)
        password += QLatin1Char(kChars[b % (sizeof kChars - 1)]);
    return password;
}

QString stampText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

TDMSyncPVexa::TDMSyncPVexa(QObject* owner)
    : TDMFIBVater(owner), m_local(std::make_unique<PVexaLocalDatabase>())
{
    setObjectName(QStringLiteral("DMSyncPVexa"));
    m_trans = new TZPTransaction(this);
    m_trans->setObjectName(QStringLiteral("Transaction"));
    SetTransaction(m_trans);
    SQLText = new TZPStringContainer(this);
    SQLText->setObjectName(QStringLiteral("SQLText"));
    // FillTables later parses the sections out of this container, so changing its lines changes
    // which tables are filled and from what query.
    SQLText->SetStrings(PVexaSectionLines());
    // If the application folder cannot be found, the temporary folder is skipped with it and both
    // stay empty until someone sets them. The TEMP setting goes before the program's own temporary
    // path.
    try {
        ApplicationFolder = withSlash(GetAppPath(apApplication));
        TempFolder = withSlash(GetProgramSettingStr(QStringLiteral("TEMP")));
        if (TempFolder.isEmpty()) TempFolder = withSlash(GetAppPath(apTemp));
    } catch (const ERuVexaError&) {
        // without a configuration the window or the caller names the folders
    }
    ExchangeFolder = withSlash(GetProgramSettingStr(QStringLiteral("PDAPFAD")));
}

// Defined here, where the include makes PVexaLocalDatabase a complete type, as deleting m_local
// requires.
TDMSyncPVexa::~TDMSyncPVexa() = default;

void TDMSyncPVexa::AfterConstruction()
{
    TDMFIBVater::AfterConstruction();
}

void TDMSyncPVexa::log(const QString& line)
{
    // Without a receiver the line is dropped, so logging needs no check at the places that call
    // it.
    if (OnLog) OnLog(line);
}

void TDMSyncPVexa::commit()
{
    // Does nothing without an active transaction, so it can also be called on paths that may not
    // have started one.
    if (m_trans->Active()) m_trans->Commit();
}

// Swallows its own errors so that it can run inside a catch block without hiding the error being
// handled there.
void TDMSyncPVexa::rollback()
{
    try {
        if (m_trans->Active()) m_trans->Rollback();
    } catch (const std::exception&) {
        // the transaction is gone with its attachment; nothing left to undo
    }
}

// Reports a refused name both in the log and in a message box. Callers use it before a name goes
// into statements, file names or a login.
bool TDMSyncPVexa::validName(const QString& Name)
{
    if (TDMGrantUser::IsValidIdentifier(Name)) return true;
    const QString text = TDMGrantUser::InvalidNameText(Name);
    log(text);
    MessageDlg(text, TMsgDlgType::Error, mbOK);
    return false;
}

// The module is made and connected at first use, so runs that do not touch logins need no
// administrator connection. ConnectService shows its own message on failure, and its result is not
// passed on.
TDMGrantUser* TDMSyncPVexa::GrantUser()
{
    if (!m_grant) {
        m_grant = CreateDataModule<TDMGrantUser>(this);
        m_grant->ConnectService();
    }
    return m_grant;
}

// Returns the name as the row spells it, or an empty string if no device row matches. Pass that
// spelling to statements that compare exactly. The transaction is left active, and callers rely on
// this for the statements that follow; they have to end it.
QString TDMSyncPVexa::findDevice(const QString& Name, bool IgnoreCase, int* IdRange, QString* DbVersion,
                                 QString* DeviceID)
{
    if (!m_trans->Active()) m_trans->StartTransaction();
    fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
    st.prepare(IgnoreCase ? QStringLiteral("SELECT NAME, IDRANGE, DBVERSION, DEVICEID FROM ANWENDER "
                                           "WHERE (TYP='5' OR TYP='7') AND UPPER(NAME) = UPPER(:NAME)")
                          : QStringLiteral("SELECT NAME, IDRANGE, DBVERSION, DEVICEID FROM ANWENDER "
                                           "WHERE (TYP='5' OR TYP='7') AND NAME = :NAME"));
    st.setParam(QStringLiteral("NAME"), Name);
    st.execute();
    // Without a match the output arguments keep the values the caller gave them. With several
    // matches the first row counts.
    if (!st.fetch()) return QString();
    const QString found = st.value(0).toString().trimmed();
    if (IdRange) *IdRange = st.value(1).toInt();
    if (DbVersion) *DbVersion = st.value(2).toString().trimmed();
    if (DeviceID) *DeviceID = st.value(3).toString().trimmed();
    st.close();
    return found;
}

// Reads the device rows and then adjusts the registry to them: missing client keys are added and
// keys without a device are deleted.
void TDMSyncPVexa::FillDeviceList(QStringList& Names, QList<int>* Ranges)
{
    Names.clear();
    if (Ranges) Ranges->clear();
    // Collected in a list of its own because the registry step needs the ranges even when the
    // caller passes no list. Names and ranges run in parallel, so index i means the same device in
    // both.
    QList<int> ranges;
    if (!m_trans->Active()) m_trans->StartTransaction();
    {
        fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
        st.prepare(QStringLiteral("SELECT * FROM Anwender WHERE TYP='5' \nOR Typ='7'"));
        st.execute();
        while (st.fetch()) {
            Names << st.value(QStringLiteral("NAME")).toString().trimmed();
            ranges << st.value(QStringLiteral("IDRANGE")).toInt();
        }
    }
    if (Ranges) *Ranges = ranges;
    try {
        Registry reg(RegistryRoot::CurrentUser);
        if (!reg.OpenKey(kClientsKey, true)) return;
        // The key names are read before new keys are added, so the deleting loop below only looks
        // at keys that were there before.
        const std::vector<std::string> keys = reg.GetKeyNames();
        for (int i = 0; i < Names.size(); ++i) {
            const std::string key = std::string(kClientsKey) + "\\" + Names.at(i).toStdString();
            // An existing key is left as it is; its IDRange value is not brought up to date here.
            if (reg.KeyExists(key)) continue;
            Registry client(RegistryRoot::CurrentUser);
            if (client.OpenKey(key, true)) client.WriteInteger("IDRange", ranges.at(i));
        }
        for (const std::string& key : keys) {
            // Upper and lower case do not matter here: a key pda1 stays as long as there is a
            // device PDA1.
            if (!Names.contains(QString::fromStdString(key), Qt::CaseInsensitive))
                reg.DeleteKey(std::string(kClientsKey) + "\\" + key);
        }
    } catch (const std::exception&) {
        // the registry only mirrors the device rows; the list stands without it
    }
}

// Asks for a new login with an account file. A login that was made is noted in GERAETEANMELDUNG,
// and that note is what later lets ChangeDeviceName and DeleteDevice drop it.
void TDMSyncPVexa::createUser(const QString& Name, const QString& Password)
{
    bool ok = false;
    try {
        ok = GrantUser()->CreateUser(Name, Password, true, true, kRole);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        log(QStringLiteral("*** FEHLER: Datenbankuser ") + Name +
            QStringLiteral(" konnte nicht angelegt werden"));
    else
        noteDeviceLogin(Name, true);
}

// Tells whether a login may be dropped as a device's. It must be noted in GERAETEANMELDUNG and
// must not be an account the database itself depends on.
bool TDMSyncPVexa::madeAsDevice(const QString& Name)
{
    // noteDeviceLogin stores names trimmed and in upper case, so "pda1 " has to be looked up as
    // PDA1.
    const QString login = Name.trimmed().toUpper();
    // The administrator's login is refused before the database is asked, so even a note under that
    // name would not make it droppable.
    if (login.compare(TDMGrantUser::AdminUser().trimmed(), Qt::CaseInsensitive) == 0) return false;
    if (!m_trans->Active()) m_trans->StartTransaction();
    fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
    // Besides SYSDBA and the connected user this excludes the owner of the database, read as the
    // owner of the system table RDB$DATABASE. TRIM removes the padding of the system column.
    st.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM GERAETEANMELDUNG WHERE NAME = :NAME AND NAME <> 'SYSDBA' AND NAME <> CURRENT_USER "
        "AND NAME <> (SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RDB$DATABASE')"));
    st.setParam(QStringLiteral("NAME"), login);
    st.execute();
    const bool made = st.fetch() && st.value(0).toInt() > 0;
    st.close();
    return made;
}

// Adds or removes the note in a transaction committed here. Call it after the login itself was
// made or dropped, so that the table follows the server. A failure is logged and does not undo the
// login.
void TDMSyncPVexa::noteDeviceLogin(const QString& Name, bool Made)
{
    try {
        if (!m_trans->Active()) m_trans->StartTransaction();
        fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
        // MATCHING (NAME) makes a repeated note harmless: the existing row is updated and no
        // second one appears.
        st.prepare(Made ? QStringLiteral("UPDATE OR INSERT INTO GERAETEANMELDUNG (NAME) VALUES (:NAME) MATCHING (NAME)")
                        : QStringLiteral("DELETE FROM GERAETEANMELDUNG WHERE NAME = :NAME"));
        st.setParam(QStringLiteral("NAME"), Name.trimmed().toUpper());
        st.execute();
        commit();
    } catch (const fb::Error& e) {
        rollback();
        log(e.message());
    }
}

void TDMSyncPVexa::AddDevice(const QString& DeviceID, const QString& Name, const QString& Password)
{
    // Checked before anything is written, so a refused call leaves neither a row nor a login.
    if (Password.isEmpty()) {
        MessageDlg(QStringLiteral("Passwort darf nicht leer sein!"), TMsgDlgType::Error, mbOK);
        return;
    }
    if (!validName(Name)) return;
    fb::Database& db = TDMDBConnect::Global()->DB();
    try {
        // The procedure and the device ID share one transaction, so an error in the second
        // statement also takes back what the first one did.
        if (!m_trans->Active()) m_trans->StartTransaction();
        fb::Statement add(db, *m_trans);
        add.prepare(QStringLiteral("EXECUTE PROCEDURE Add_MobileClient(:NAME)"));
        add.setParam(QStringLiteral("NAME"), Name);
        add.execute();
        fb::Statement id(db, *m_trans);
        id.prepare(QStringLiteral("UPDATE ANWENDER SET DEVICEID = :DEVICEID WHERE NAME = :NAME"));
        // An empty ID is stored as NULL and not as an empty text.
        id.setParam(QStringLiteral("DEVICEID"), DeviceID.isEmpty() ? QVariant() : QVariant(DeviceID));
        id.setParam(QStringLiteral("NAME"), Name);
        id.execute();
        commit();
    } catch (const fb::Error& e) {
        rollback();
        log(e.message());
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        return;
    }
    // The row is committed before this step because the login is made over another connection. If
    // the login fails, that is logged and the row stays.
    createUser(Name, Password);
}

// Collects what a login holds from two places: the DBUSER list and the server's own privilege
// table. Logins made with an account file may have no DBUSER row, so the list alone would not be
// enough.
QStringList TDMSyncPVexa::loginRoles(const QString& Name)
{
    if (!m_trans->Active()) m_trans->StartTransaction();
    fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
    // User type 8 stands for a user. For a granted role RDB$RELATION_NAME holds the role; for a
    // right granted directly on a table it holds the table, so such rights appear in the result
    // too. UNION removes equal entries.
    st.prepare(QStringLiteral("SELECT TRIM(ROLLE) FROM DBUSER WHERE UPPER(NAME) = UPPER(:NAME) UNION SELECT "
                              "TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = "
                              "UPPER(:NAME) AND RDB$USER_TYPE = 8"));
    st.setParam(QStringLiteral("NAME"), Name);
    st.execute();
    QStringList roles;
    while (st.fetch())
        roles << st.value(0).toString().toUpper();
    st.close();
    return roles;
}

// SenderID is null when the caller is not a request file, and the check of the sender is then
// skipped. With a pointer, the ID must match the one stored for the device. The row is renamed
// first, then the old login is dropped and a new one is made.
bool TDMSyncPVexa::ChangeDeviceName(const QString& OldName, const QString& NewName, const QString& Password,
                                    const QString* SenderID)
{
    if (Password.isEmpty()) {
        MessageDlg(QStringLiteral("Passwort darf nicht leer sein!"), TMsgDlgType::Error, mbOK);
        return false;
    }
    if (!validName(OldName) || !validName(NewName)) return false;
    try {
        // A request file can come from anyone who can write the exchange folder, and the device table
        // from a device: only a login this synchronisation made as a device's, holding nothing but the
        // device role, is dropped, only at the request of the device that registered with it, and the
        // new name must not be anybody's yet.
        QString deviceId;
        // The roles are read before the device is looked up, and both use the transaction that the
        // refusal or the rename below ends.
        const QStringList oldRoles = loginRoles(OldName);
        const bool known = !findDevice(OldName, false, nullptr, nullptr, &deviceId).isEmpty();
        // An empty stored ID never matches a request, so a device without one cannot be renamed by
        // a request file. Blanks around the sender's ID and its case do not matter.
        const auto fromTheDevice = [&] {
            return !SenderID ||
                   (!deviceId.isEmpty() && SenderID->trimmed().compare(deviceId, Qt::CaseInsensitive) == 0);
        };
        // The first reason that applies is used. Roles {ROLLE_SYNC} give 1 > 1, which is false, so
        // the check goes on; with one more entry 2 > 1 refuses the rename. The new name is
        // searched without regard to case, because unquoted login names ignore it, so changing
        // only the case of a name is refused as well.
        const QString refusal = !known ? QStringLiteral("%1 ist kein Gerät").arg(OldName)
                                : oldRoles.size() > oldRoles.count(kRole) || !madeAsDevice(OldName)
                                    ? QStringLiteral("%1 ist kein Benutzer eines Geräts").arg(OldName)
                                : !fromTheDevice()
                                    ? QStringLiteral("die Anforderung kommt nicht vom Gerät %1").arg(OldName)
                                : !findDevice(NewName, true).isEmpty() || !loginRoles(NewName).isEmpty()
                                    ? QStringLiteral("%1 ist bereits vergeben").arg(NewName)
                                    : QString();
        if (!refusal.isEmpty()) {
            // Only reads have happened so far; the commit ends their transaction.
            commit();
            log(QStringLiteral("*** FEHLER: Gerät kann nicht umbenannt werden: ") + refusal);
            return false;
        }
        {
            fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
            st.prepare(QStringLiteral("UPDATE ANWENDER SET NAME = :NAME WHERE NAME = :OLD_NAME"));
            st.setParam(QStringLiteral("NAME"), NewName);
            st.setParam(QStringLiteral("OLD_NAME"), OldName);
            st.execute();
            m_lastDeviceID = deviceId;
        }
        // Committed before the logins are touched, since those are changed over another connection
        // and cannot be part of this transaction.
        commit();
    } catch (const fb::Error& e) {
        rollback();
        log(e.message());
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        return false;
    }
    try {
        // The note is removed only if the drop did not throw. Otherwise it stays, and the old
        // login still counts as one made for a device. The failure is only logged and the new
        // login is made all the same.
        GrantUser()->DropUser(OldName, kRole);
        noteDeviceLogin(OldName, false);
    } catch (const std::exception&) {
        log(QStringLiteral("*** HINWEIS: Datenbankuser ") + OldName +
            QStringLiteral(" konnte nicht gelöscht werden!"));
    }
    bool ok = false;
    try {
        ok = GrantUser()->CreateUser(NewName, Password, true, true, kRole);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        log(QStringLiteral("*** FEHLER: Datenbankuser ") + NewName +
            QStringLiteral(" konnte nicht angelegt werden"));
        return false;
    }
    // Noted after the login was made, so that the next rename or deletion recognises it.
    noteDeviceLogin(NewName, true);
    return true;
}

// An unknown name becomes a new device with a random password. A known one gets the new device ID
// and the role again, while its password and account file stay untouched.
bool TDMSyncPVexa::RegisterDevice(const QString& DeviceID, const QString& Name)
{
    if (!validName(Name)) return false;
    try {
        if (findDevice(Name, false).isEmpty()) {
            // Ends the transaction of the lookup, so that AddDevice starts with a fresh one.
            commit();
            // A password derived from the name would let anyone who knows a device's name log in as it.
            AddDevice(DeviceID, Name, randomPassword());
            return true;
        }
        // An empty ID leaves the stored one in place. The statement needs no start of its own
        // because findDevice left the transaction active.
        if (!DeviceID.isEmpty()) {
            fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
            st.prepare(QStringLiteral("UPDATE ANWENDER SET DEVICEID = :DEVICEID WHERE NAME = :OLD_NAME"));
            st.setParam(QStringLiteral("DEVICEID"), DeviceID);
            st.setParam(QStringLiteral("OLD_NAME"), Name);
            st.execute();
        }
        commit();
    } catch (const fb::Error& e) {
        rollback();
        log(e.message());
        return false;
    }
    bool ok = false;
    try {
        // Granting again repairs a login that lost its role. A failure is only logged, so the
        // device still counts as registered.
        ok = GrantUser()->GrantRole(Name, kRole);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        log(QStringLiteral("*** FEHLER: Rolle für ") + Name +
            QStringLiteral(" konnte nicht angelegt werden!"));
    return true;
}

void TDMSyncPVexa::DeleteDevice(const QString& Name)
{
    if (!validName(Name)) return;
    // Decided before the device's row is deleted; stays false if the question fails, and then no
    // login is dropped.
    bool dropLogin = false;
    try {
        // A device row may carry any login's name: only a login made as a device's goes with it.
        dropLogin = madeAsDevice(Name);
        // Without a device row the procedure is skipped, but a login noted as a device's is still
        // dropped below.
        if (!findDevice(Name, false).isEmpty()) {
            fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
            st.prepare(QStringLiteral("EXECUTE PROCEDURE DELETE_MobileClient(:NAME)"));
            st.setParam(QStringLiteral("NAME"), Name);
            st.execute();
        }
        commit();
    } catch (const fb::Error& e) {
        rollback();
        log(e.message());
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        return;
    }
    if (!dropLogin) {
        log(QStringLiteral("*** HINWEIS: Datenbankuser ") + Name +
            QStringLiteral(" ist kein Benutzer eines Geräts und bleibt bestehen"));
        return;
    }
    try {
        // If the drop throws, the note stays, so a later call can try to drop the login again.
        GrantUser()->DropUser(Name, kRole);
        noteDeviceLogin(Name, false);
    } catch (const std::exception&) {
        log(QStringLiteral("*** HINWEIS: Datenbankuser ") + Name +
            QStringLiteral(" konnte nicht gelöscht werden!"));
    }
}

// Takes years from 2001 on; 2000, 0 or a negative number keeps the previous year. The refresh is
// sent in both cases.
void TDMSyncPVexa::SetYear(int Year)
{
    if (Year > 2000) m_year = Year;
    if (OnRefresh) OnRefresh();
}

void TDMSyncPVexa::GetPreparedNames(QStringList& Names) const
{
    // The lists hold the names sorted in by PrepareDevice since they were last cleared, SQLite
    // devices first.
    Names = m_sqliteNames + m_compactNames;
}

QString TDMSyncPVexa::DatabaseFileName() const
{
    // The paths of the template, the working file and the device's file all end in this name, so
    // m_sqlite must not change between copying the template and placing the result.
    return m_sqlite ? QStringLiteral("PVexa.db") : QStringLiteral("PVexa.sdf");
}

QString TDMSyncPVexa::TemplateFile() const
{
    return ApplicationFolder + DatabaseFileName();
}

QString TDMSyncPVexa::WorkingFile() const
{
    return TempFolder + DatabaseFileName();
}

QString TDMSyncPVexa::DeviceFile(const QString& Name) const
{
    // Device PDA1 gets SDF/0_PDA1_PVexa.db below the exchange folder while the SQLite kind is set.
    return ExchangeFolder + QStringLiteral("SDF/0_") + Name + QLatin1Char('_') + DatabaseFileName();
}

QString TDMSyncPVexa::DatabaseVersion() const
{
    return m_sqlite ? kSQLiteVersion : kCompactVersion;
}

bool TDMSyncPVexa::KesaTablesWanted() const
{
    // A null option and one made up of blanks both count as not set; FillTable then passes over
    // the KESA tables.
    const QVariant value = GetOptionRaw(270);
    return !IsOptionNull(value) && !value.toString().trimmed().isEmpty();
}

// Makes sure that one row is marked as the server with TYP 2. If there is one already, nobody is
// asked; otherwise the user picks a name and that row is marked.
bool TDMSyncPVexa::ChooseServer()
{
    QStringList names;
    try {
        if (!m_trans->Active()) m_trans->StartTransaction();
        fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
        st.prepare(QStringLiteral("SELECT Name, Typ FROM Anwender WHERE IDRANGE=0 AND Name<>'DBUPDATE';"));
        st.execute();
        while (st.fetch()) {
            // Returns with the transaction still active; the device lookups that follow go on
            // using it.
            if (st.value(1).toString().trimmed() == QLatin1String("2")) return true;
            names << st.value(0).toString().trimmed();
        }
    } catch (const fb::Error& e) {
        log(e.message());
        return false;
    }
    const QString host = QSysInfo::machineHostName();
    // This computer's name is offered only if it is among the rows; otherwise nothing is
    // preselected.
    const QString preselected = names.contains(host, Qt::CaseInsensitive) ? host : QString();
    QString chosen;
    // Without a handler, after a refusal or with an empty choice no server is set, and the
    // synchronisation does not start.
    if (!OnChooseServer || !OnChooseServer(names, preselected, chosen) || chosen.isEmpty()) return false;
    try {
        fb::Statement st(TDMDBConnect::Global()->DB(), *m_trans);
        st.prepare(QStringLiteral("UPDATE ANWENDER SET TYP = :TYP WHERE NAME = :OLD_NAME"));
        st.setParam(QStringLiteral("TYP"), QStringLiteral("2"));
        st.setParam(QStringLiteral("OLD_NAME"), chosen);
        st.execute();
        commit();
    } catch (const fb::Error& e) {
        rollback();
        log(e.message());
        return false;
    }
    return true;
}

// Decides which kind of database a device gets, puts its name into the matching list and writes
// year and version to its row. A name without a device row is passed over silently.
void TDMSyncPVexa::PrepareDevice(const QString& Name, const QString& DeviceID)
{
    try {
        int range = 0;
        QString version;
        // Found without regard to case; from here on the row's own spelling is used, because the
        // UPDATE below compares exactly.
        const QString row = findDevice(Name, true, &range);
        if (row.isEmpty()) return;
        fb::Database& db = TDMDBConnect::Global()->DB();
        {
            fb::Statement check(db, *m_trans);
            check.prepare(QStringLiteral("EXECUTE PROCEDURE CheckAnwender(:IDRANGE)"));
            check.setParam(QStringLiteral("IDRANGE"), range);
            check.execute();
        }
        // Read again after the procedure, so that the version used below is the one now in the
        // row.
        findDevice(row, false, &range, &version);
        QString newVersion = version;
        // In an interactive run the kind currently set applies to the device. In a request run a
        // given device ID or a version starting with A means SQLite, a version starting with M
        // means Compact, and an empty version takes the kind currently set.
        if (m_interactive) {
            newVersion = DatabaseVersion();
            (m_sqlite ? m_sqliteNames : m_compactNames) << Name;
        } else if (!DeviceID.isEmpty() || version.startsWith(QLatin1Char('A'))) {
            // Set here as well as in the list, because configureDevice does not loop over the
            // kinds and builds whatever m_sqlite says.
            m_sqlite = true;
            newVersion = kSQLiteVersion;
            m_sqliteNames << Name;
        } else if (version.isEmpty()) {
            newVersion = DatabaseVersion();
            (m_sqlite ? m_sqliteNames : m_compactNames) << Name;
        } else if (version.startsWith(QLatin1Char('M'))) {
            m_sqlite = false;
            newVersion = kCompactVersion;
            m_compactNames << Name;
        }
        // any other kind is no device database this module builds: the row keeps its version
        fb::Statement post(db, *m_trans);
        post.prepare(QStringLiteral(
            "UPDATE ANWENDER SET JAHR = :JAHR, DBVERSION = :DBVERSION WHERE NAME = :OLD_NAME"));
        post.setParam(QStringLiteral("JAHR"), m_year);
        // An unknown kind keeps its version, as newVersion started out as a copy of it; an empty
        // one is written as NULL.
        post.setParam(QStringLiteral("DBVERSION"), newVersion.isEmpty() ? QVariant() : QVariant(newVersion));
        post.setParam(QStringLiteral("OLD_NAME"), row);
        post.execute();
        commit();
    } catch (const fb::Error& e) {
        rollback();
        log(e.message());
    }
}

// Sorts the devices by kind and builds the working file once per kind, then copies it to the
// devices of that kind. The result is that of the last kind that had devices; without a device it
// is false.
bool TDMSyncPVexa::SyncDevices(bool Interactive, const QStringList& Names)
{
    m_interactive = Interactive;
    m_cancel = false;
    if (!ChooseServer()) return false;
    // PrepareDevice only appends, so names from an earlier run have to go first.
    m_sqliteNames.clear();
    m_compactNames.clear();
    for (const QString& name : Names)
        PrepareDevice(name);
    if (OnRefresh) OnRefresh();

    bool result = false;
    for (const bool sqlite : {true, false}) {
        // the Compact kind is set last also when its list is empty, and stays set
        m_sqlite = sqlite;
        const QStringList names = sqlite ? m_sqliteNames : m_compactNames;
        if (names.isEmpty()) continue;
        // The chain stops at the first step that fails, so a file that was not filled completely
        // is not handed out.
        result = CopyTemplate() && ConnectLocal() && PrepareMainDatabase() && FillTables();
        // A failure ends this kind only; the other kind still gets its turn.
        if (!result) continue;
        for (const QString& name : names) {
            // The first device whose file cannot be placed ends the loop, and the devices after it
            // in the list get no new file in this run.
            if (!PlaceDatabase(name)) {
                result = false;
                break;
            }
        }
    }
    return result;
}

bool TDMSyncPVexa::CopyTemplate()
{
    const QString working = WorkingFile();
    bool ok = false;
    // No SQL Server Compact here: its template cannot exist, and its kind ends at this step.
    if (m_sqlite) {
        QDir().mkpath(QFileInfo(working).absolutePath());
        // The previous working file is kept as PVexa.db1. The older copy must be removed first,
        // because QFile::rename does not replace an existing file, and neither does the
        // QFile::copy below.
        if (QFileInfo::exists(working)) {
            QFile::remove(working + QLatin1Char('1'));
            QFile::rename(working, working + QLatin1Char('1'));
        }
        QFile::copy(TemplateFile(), working);
        ok = QFileInfo::exists(working);
        // QFile::copy takes over the template's permissions. A write-protected template would
        // otherwise give a working file that cannot be filled.
        if (ok) QFile::setPermissions(working, QFile::permissions(working) | QFileDevice::WriteOwner);
    }
    log(ok ? QStringLiteral("Datei ") + working + QStringLiteral(" erfolgreich kopiert")
           : QStringLiteral("*** Fehler beim Kopieren der Datei ") + working);
    return ok;
}

bool TDMSyncPVexa::ConnectLocal()
{
    try {
        // Throwing sends the Compact kind through the same clean-up and log line as a failed open.
        if (!m_sqlite) throw std::runtime_error("SQL Server Compact");
        m_local->open(WorkingFile());
        log(QStringLiteral("Verbindung zur PVexa-Datenbank erfolgreich"));
        return true;
    } catch (const std::exception&) {
        m_local->close();
        log(QStringLiteral("*** Fehler beim Verbinden zur PVexa-Datenbank"));
        return false;
    }
}

// Runs the preparing procedure for the chosen year and then marks the server's row with year and
// version. Expects the local database to be open and closes it if something fails.
bool TDMSyncPVexa::PrepareMainDatabase()
{
    fb::Database& db = TDMDBConnect::Global()->DB();
    try {
        // Ends whatever is still open, so that the procedure starts in a transaction of its own.
        commit();
        m_trans->StartTransaction();
        fb::Statement prepare(db, *m_trans);
        prepare.prepare(QStringLiteral("EXECUTE PROCEDURE  PREPARE_MOBILEVEXA(:JAHR);"));
        prepare.setParam(QStringLiteral("JAHR"), m_year);
        prepare.execute();
        // Committed apart from the update below, so the prepared data stays even if writing the
        // server's row fails.
        commit();
        m_trans->StartTransaction();
        fb::Statement year(db, *m_trans);
        year.prepare(QStringLiteral("UPDATE Anwender SET Jahr=:Jahr, DBVersion=:DBVersion WHERE Typ=2"));
        year.setParam(QStringLiteral("Jahr"), m_year);
        year.setParam(QStringLiteral("DBVersion"), kServerVersion);
        year.execute();
        commit();
    } catch (const fb::Error&) {
        rollback();
        // Devices must not get a database of data that was not prepared for them.
        log(QStringLiteral("Reorganisation nicht erfolgreich!"));
        // FillTables normally closes the local database, but after a failure here the chain does
        // not reach it.
        m_local->close();
        return false;
    }
    log(QStringLiteral("Ruvexa-Datenbank erfolgreich reorganisiert."));
    return true;
}

// Fills the tables section by section, in the order of the sections, and stops at the first
// failure. The local database is closed on each way out, as PlaceDatabase afterwards copies its
// file.
bool TDMSyncPVexa::FillTables()
{
    for (const PVexaSection& section : ParsePVexaSections(SQLText->Strings(), SQLText->EndKennung())) {
        if (!FillTable(section)) {
            m_local->close();
            return false;
        }
        // In step mode the user is asked after each table. No ends the run with false, so no
        // device gets the partly filled file.
        if (StepByStep &&
            MessageDlg(QStringLiteral("Tabelle ") + section.name +
                           QStringLiteral(" ordnungsgemäß übernommen.") + QStringLiteral("\r\nWEITER ?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo) == mrNo) {
            m_local->close();
            return false;
        }
    }
    log(QStringLiteral("Füllen der PVexa-Datenbank abgeschlossen."));
    m_local->close();
    return true;
}

// Runs a section's query on the main database and copies the rows into the local table of the same
// section. The table is filled in one local transaction, so it is taken over whole or not at all.
bool TDMSyncPVexa::FillTable(const PVexaSection& Section)
{
    const QString table = PVexaTableName(Section.name);
    const QString upper = table.toUpper();
    const bool skipFailingRows = PVexaIgnoresRowErrors(Section.name);
    // Reported as success, since leaving these tables out on purpose must not stop the run.
    if (upper.contains(QLatin1String("KESA")) && !KesaTablesWanted()) return true;

    int count = 0;
    bool ok = true;
    fb::Database& db = TDMDBConnect::Global()->DB();
    try {
        if (!m_trans->Active()) m_trans->StartTransaction();
        fb::Statement source(db, *m_trans);
        source.prepare(Section.sql);
        // A section's query may or may not ask for the year, in whatever spelling, so only
        // parameters it really has are set.
        for (const QString& param : source.paramNames()) {
            if (param.compare(QLatin1String("JAHR"), Qt::CaseInsensitive) == 0)
                source.setParam(param, m_year);
        }
        source.execute();

        // The local table decides what is copied: query columns it lacks are ignored, and its
        // columns missing from the query are filled with null.
        const QStringList columns = m_local->columns(table);
        if (columns.isEmpty()) throw std::runtime_error(("no such table: " + table).toStdString());
        QList<int> from;
        int terminText = -1;
        for (const QString& column : columns) {
            // Local columns A, B, C and a query returning C, A give the positions 1, -1, 0; the
            // negative one marks the missing column B.
            from << source.columnIndex(column);
            // Remembers the position of TERMINTEXT, which is the entry just appended. Outside the
            // table TERMIN it stays -1 and the text below is not built.
            if (upper == QLatin1String("TERMIN") &&
                column.compare(QLatin1String("TERMINTEXT"), Qt::CaseInsensitive) == 0)
                terminText = int(from.size()) - 1;
        }
        // These are looked up by name in the query because the local table need not have them; a
        // negative position means the query does not supply the value.
        const int datum = source.columnIndex(QStringLiteral("DATUM"));
        const int von = source.columnIndex(QStringLiteral("VONZEIT"));
        const int bis = source.columnIndex(QStringLiteral("BISZEIT"));

        m_local->beginTable(table, columns);
        QElapsedTimer events;
        events.start();
        QVariantList values;
        while (ok && source.fetch()) {
            // Counts the rows read, so rows that a "#" section leaves out are included in the
            // number logged.
            ++count;
            values.clear();
            for (int i = 0; i < from.size(); ++i)
                values << (from.at(i) >= 0 ? source.value(from.at(i)) : QVariant());
            if (terminText >= 0) {
                const QDateTime date = datum >= 0 ? source.value(datum).toDateTime() : QDateTime();
                // A time from one o'clock on is shown as it stands: 8:05 gives "08:05". With hour
                // 0, as in a plain date, or without a valid date, the text is made from VONZEIT
                // and BISZEIT, with 0 for a missing column.
                if (date.isValid() && date.time().hour() > 0)
                    values[terminText] =
                        QString::asprintf("%.2d:%.2d", date.time().hour(), date.time().minute());
                else
                    values[terminText] = FormatVonBisZeit(von >= 0 ? source.value(von).toInt() : 0,
                                                          bis >= 0 ? source.value(bis).toInt() : 0,
                                                          QStringLiteral("%s-/-%s/ca.%s/%s-%s//"));
            }
            try {
                m_local->insertRow(values);
            } catch (const std::exception& e) {
                // a "#" section's row that the device already has (or cannot take) is left out
                if (!skipFailingRows) {
                    const QString text = QString::fromUtf8(e.what());
                    log(text);
                    MessageDlg(text, TMsgDlgType::Error, mbOK);
                    ok = false;
                }
            }
            // Lets the window react at most about every 50 milliseconds, as doing so for each row
            // would slow the copying down. Handlers run during this call, so m_cancel can change
            // here.
            if (events.elapsed() >= 50) {
                QCoreApplication::processEvents();
                events.restart();
            }
            // Treated like an error: the loop ends, the table is rolled back and FillTable returns
            // false.
            if (m_cancel) ok = false;
        }
        source.close();
        // Changes the copied entries before the commit. Entries for OBJEKT_JAHR and
        // OBJEKT_JAHR_RECH both become OBJEKT, and those for KEHRBUCH become LEISTUNG.
        if (ok && upper == QLatin1String("LOG_TABLES")) {
            m_local->execute(
                QStringLiteral("UPDATE LOG_TABLES SET TABNAME='LEISTUNG' WHERE TABNAME='KEHRBUCH'"));
            m_local->execute(QStringLiteral("UPDATE LOG_TABLES SET TABNAME='OBJEKT' WHERE TABNAME IN "
                                            "('OBJEKT_JAHR','OBJEKT_JAHR_RECH')"));
        }
        if (ok)
            m_local->commitTable();
        else
            m_local->rollbackTable();
    } catch (const fb::Error& e) {
        // Firebird errors carry their text in message(), other errors in what(); apart from that
        // the two handlers do the same.
        m_local->rollbackTable();
        log(e.message());
        ok = false;
    } catch (const std::exception& e) {
        m_local->rollbackTable();
        log(QString::fromUtf8(e.what()));
        ok = false;
    }
    if (ok)
        log(QStringLiteral("Tabelle ") + upper + QStringLiteral(" gefüllt -  ") + QString::number(count) +
            QStringLiteral(" Datensätze"));
    else
        log(QStringLiteral("*** Tabelle ") + upper +
            QStringLiteral(" konnte nicht befüllt werden! - Befüllt: ") + QString::number(count) +
            QStringLiteral(" Datensätze"));
    return ok;
}

// Copies the finished working file to the place where the device fetches it and then updates the
// device's row. The working file must be closed and complete by now. A name without a device row
// gets no file but still counts as done.
bool TDMSyncPVexa::PlaceDatabase(const QString& Name)
{
    // Taken once at the start, so that the device's stamp and the one for the last synchronisation
    // are equal.
    const QString stamp = stampText();
    int range = 0;
    QString row;
    try {
        row = findDevice(Name, true, &range);
    } catch (const fb::Error& e) {
        log(e.message());
        return false;
    }
    if (!row.isEmpty()) {
        const QString file = DeviceFile(Name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The device may fetch its file at any moment: it sees the old one or the new one, never half.
        const QString temporary = file + QStringLiteral(".tmp");
        // A leftover from an interrupted run would make QFile::copy fail, because it does not
        // overwrite.
        QFile::remove(temporary);
        bool copied = QFile::copy(WorkingFile(), temporary);
        // The C function is used because on POSIX systems it replaces the old file in one step,
        // whereas QFile::rename refuses if the target exists.
        if (copied)
            copied = std::rename(QFile::encodeName(temporary).constData(),
                                 QFile::encodeName(file).constData()) == 0;
        // After a failure the old file goes too, so that the check below sees no file and reports
        // the error instead of taking the old database for the new one.
        if (!copied) {
            QFile::remove(temporary);
            QFile::remove(file);
        }
        if (!QFileInfo::exists(file)) {
            log(QStringLiteral("Datei ") + file + QStringLiteral(" konnte nicht geschrieben werden."));
            return false;
        }
        try {
            fb::Database& db = TDMDBConnect::Global()->DB();
            // Runs in the transaction that findDevice left active.
            fb::Statement post(db, *m_trans);
            post.prepare(QStringLiteral(
                "UPDATE ANWENDER SET JAHR = :JAHR, DBVERSION = :DBVERSION WHERE NAME = :OLD_NAME"));
            post.setParam(QStringLiteral("JAHR"), m_year);
            post.setParam(QStringLiteral("DBVERSION"), DatabaseVersion());
            post.setParam(QStringLiteral("OLD_NAME"), row);
            post.execute();
            log(QStringLiteral("Datei ") + file + QStringLiteral(" erfolgreich kopiert"));
            fb::Statement apply(db, *m_trans);
            // The device's entries are deleted only once its file is in place, and in the same
            // commit as the new version. If copying fails, they are still there.
            apply.prepare(QStringLiteral("DELETE FROM LOG_TOSYNC WHERE IDRange=:IDRange;"));
            apply.setParam(QStringLiteral("IDRange"), range);
            apply.execute();
            commit();
        } catch (const fb::Error& e) {
            rollback();
            log(e.message());
            return false;
        }
    }
    // The database work is already committed, so an error here does not change the result.
    try {
        Registry client(RegistryRoot::CurrentUser);
        if (client.OpenKey(std::string(kClientsKey) + "\\" + Name.toStdString(), true))
            client.WriteString("Datenbank", stamp.toStdString());
        Registry mobile(RegistryRoot::CurrentUser);
        if (mobile.OpenKey(kMobileKey, true)) mobile.WriteString("LastSync", stamp.toStdString());
    } catch (const std::exception&) {
        // the stamps are for the window only
    }
    return true;
}

namespace {

// The answers keep the request's lines as the device wrote them, with the line ends devices read.
void writeLines(const QString& file, const QList<QByteArray>& lines)
{
    // The folder may be missing on a first run, and QSaveFile does not create it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
    // The line ends were cut off when the request was read, so each line gets its CR LF back; the
    // bytes themselves are not converted.
    for (const QByteArray& line : lines)
        out.write(line + "\r\n");
    // The writes above are not checked one by one, since commit also fails if one of them did. The
    // target then keeps its former content.
    if (!out.commit())
        throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
}

// Blanks around the number are accepted, but a text such as 20x4 throws. Within a request this
// leads to the ".err" answer.
int yearOf(const QString& text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok) throw ERuVexaError(QStringLiteral("'%1' ist kein gültiger Jahreswert.").arg(text));
    return year;
}

} // namespace

void TDMSyncPVexa::WriteFailureFiles(const QStringList& Names)
{
    // Device PDA1 gets SDF/0_PDA1_Fehler.acc with the single line Error;1.
    for (const QString& name : Names)
        writeLines(ExchangeFolder + QStringLiteral("SDF/0_") + name + QStringLiteral("_Fehler.acc"),
                   {QByteArrayLiteral("Error;1")});
}

// Registers a single device and builds its database, in the steps SyncDevices takes for a whole
// list. RegisterDevice also checks the name, so nothing has been written when a bad one is
// refused.
bool TDMSyncPVexa::configureDevice(const QString& DeviceID, const QString& Name)
{
    m_cancel = false;
    if (!RegisterDevice(DeviceID, Name)) return false;
    m_sqliteNames.clear();
    m_compactNames.clear();
    // Must come before CopyTemplate, because it may switch m_sqlite and with it the names of the
    // template and the working file.
    PrepareDevice(Name, DeviceID);
    if (OnRefresh) OnRefresh();
    return CopyTemplate() && ConnectLocal() && PrepareMainDatabase() && FillTables() && PlaceDatabase(Name);
}

// Reads a request, carries out its first line and leaves an answer file for the device. Returns
// whether the request succeeded; errors thrown on the way are answered first and then passed on to
// the caller.
bool TDMSyncPVexa::ProcessRequestFile(const QString& FileName)
{
    // PrepareDevice then goes by the device ID and the stored version, not by the kind set in the
    // window.
    m_interactive = false;
    // The name comes from the command line: it must not lead out of the exchange folder.
    if (FileName.isEmpty() || FileName.contains(QLatin1Char('/')) || FileName.contains(QLatin1Char('\\')) ||
        FileName == QLatin1String("..") || FileName == QLatin1String("."))
        throw ERuVexaError(QStringLiteral("Ungültiger Name einer Anforderungsdatei: %1").arg(FileName));
    const QString folder = ExchangeFolder + QStringLiteral("SDF/");
    // Cut at the first dot: 0_PDA1.new.txt gives the base 0_PDA1, and the answers are named
    // 0_PDA1.inf or 0_PDA1.err.
    const QString base = FileName.section(QLatin1Char('.'), 0, 0);
    const QString inp = folder + base + QStringLiteral(".inp");
    const QString given = folder + FileName;
    const QString errFile = folder + base + QStringLiteral(".err");

    // The request is gone whatever happens, so that a device never gets the same answer twice.
    struct RemoveRequest
    {
        QString file;
        // Runs on returns and exceptions alike, after the reading file object declared below is
        // gone.
        ~RemoveRequest() { QFile::remove(file); }
    } removeInp{inp};

    QFile in(given);
    if (!in.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(given));
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    // Splitting "a\r\nb\r\n" gives "a\r", "b\r" and an empty rest. The rest is dropped here and
    // the loop below takes off the carriage returns, which leaves "a" and "b".
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    if (!FileName.contains(QLatin1String(".inp"))) {
        // An older request of that name has to go first, because QFile::rename does not replace an
        // existing file.
        QFile::remove(inp);
        if (!QFile::rename(given, inp))
            throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht umbenannt werden.").arg(given));
    }

    // The device waits for an answer: a request that was not carried out (no server chosen, a line
    // that names no known request or too few parts, an error on the way) is answered with ".err",
    // unless the run already answered it.
    bool answered = false;
    const auto answer = [&](const QString& file) {
        writeLines(file, lines);
        // Set only after the file was written. If writing throws, the request still counts as
        // unanswered and the handler at the end tries the ".err" file.
        answered = true;
    };
    // Carries out the request. Returning false without calling answer is enough for a refusal, as
    // the code below then writes the ".err" file.
    const auto handle = [&]() -> bool {
        if (!ChooseServer()) return false;

        // Only the first line is a command, read as Windows-1252. An empty file gives an empty
        // text, which ends in the same way as an unknown command if the parser finds none in it.
        const PVexaRequest request =
            ParsePVexaRequestLine(lines.isEmpty() ? QString() : CodePage::fromWindows1252(lines.first()));
        switch (request.command) {
        case PVexaRequest::DeviceConfig: {
            // The year is taken over before the device is configured, since both the preparation
            // of the main database and the table queries use it.
            if (request.hasYear()) SetYear(yearOf(request.yearText()));
            if (request.parts.size() < 3) return false;
            const bool ok = configureDevice(request.parts.at(0), request.parts.at(1));
            // Removes the request before the answer appears. If the file was renamed to ".inp"
            // above, there is nothing left under this name and the guard removes the renamed one.
            QFile::remove(given);
            answer(folder + base + (ok ? QStringLiteral(".inf") : QStringLiteral(".err")));
            if (!ok)
                MessageDlg(QStringLiteral("Gerät konnte leider nicht angelegt werden!"), TMsgDlgType::Error,
                           mbOK);
            return ok;
        }
        case PVexaRequest::NeueDatenbank: {
            if (request.parts.size() < 2) return false;
            // Here the year is a required part, so a text that is no number ends the request with
            // an exception.
            SetYear(yearOf(request.parts.at(1)));
            const QStringList names = request.deviceNames();
            bool ok = true;
            // the names reach the device rows' statements: refuse them before anything runs
            for (const QString& name : names)
                ok = ok && validName(name);
            ok = ok && SyncDevices(false, names);
            // Only a failure gets an answer file. The flag is set either way, so the code after
            // the handler does not add an ".err" to a success.
            if (!ok) answer(errFile);
            // a new database is answered by the database itself
            answered = true;
            return ok;
        }
        case PVexaRequest::ChangeDevicename: {
            if (request.parts.size() < 3) return false;
            const QString oldName = request.parts.at(0);
            const QString sender = request.senderText();
            // Passing the sender's address switches on the check that the request comes from the
            // device itself, even when the sender's text is empty.
            const bool ok = ChangeDeviceName(oldName, request.parts.at(1), request.parts.at(2), &sender);
            if (ok)
                answer(ExchangeFolder + QStringLiteral("LOG/1_") + oldName +
                       QStringLiteral("_ChangeName.acc"));
            else
                answer(errFile);
            return ok;
        }
        case PVexaRequest::None:
            break;
        }
        return false;
    };
    try {
        const bool ok = handle();
        if (!answered) answer(errFile);
        return ok;
    } catch (...) {
        // If the answer was already written before the error occurred, it is not followed by a
        // second one.
        if (!answered) {
            try {
                answer(errFile);
            } catch (const std::exception&) {
                // the first error is the one to report
            }
        }
        // Passes on the original exception, even if writing the ".err" file failed as well.
        throw;
    }
}
