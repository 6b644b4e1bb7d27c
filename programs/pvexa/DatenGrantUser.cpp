/*
 * Manages database logins over two connections of its own, opened with the administrator's
 * credentials. The constructor only prepares the connections, their transactions and the database
 * names; ConnectService has to attach them before the methods that run SQL can work. CreateUser
 * goes through GrantRole and then writes either the account file or the DBUSER row, and DropUser
 * undoes the login and its roles on the main database. User and role names are pasted into SQL
 * text, so those methods check them with IsValidIdentifier first. Failed grants and DBUSER writes
 * end in a message box and a false result, whereas DropUser lets its first step throw.
 */
#include "programs/pvexa/DatenGrantUser.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/system/EncryptorSettings.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// CREATE USER and ALTER USER take the password as a literal in the statement text, so it has to be
// quoted here instead of bound as a parameter.
QString quoteLiteral(QString text)
{
    // A quote inside the text is doubled so that it does not end the literal early: ab'c becomes
    // 'ab''c'.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

TDMGrantUser::TDMGrantUser(QObject* owner)
    : TDMFIBVater(owner), m_db(std::make_unique<fb::Database>()), m_dbBlob(std::make_unique<fb::Database>())
{
    setObjectName(QStringLiteral("DMGrantUser"));
    // Both transactions are tied to a connection object, so the connections must exist first; the
    // initialiser list makes them before this body runs.
    Transaction = new TZPTransaction(*m_db, this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    TransactionBlob = new TZPTransaction(*m_dbBlob, this);
    TransactionBlob->setObjectName(QStringLiteral("TransactionBlob"));
    SetDatabaseNames(GetProgramSettingStr(QStringLiteral("DATENBANK")),
                     GetProgramSettingStr(QStringLiteral("BLOBDATA")));
}

TDMGrantUser::~TDMGrantUser()
{
    // Commit comes before detach for each connection, and each step has its own try block: a
    // commit that throws must not keep the connection from being detached.
    for (auto [db, tr] : {std::pair{m_db.get(), Transaction}, std::pair{m_dbBlob.get(), TransactionBlob}}) {
        try {
            if (tr && tr->Active()) tr->Commit();
        } catch (const std::exception&) {
            // ending the module must not fail; the grants ran in statements of their own
        }
        try {
            if (db->isAttached()) db->detach();
        } catch (const std::exception&) {
        }
    }
}

// A second call returns at once, so the base class's step runs a single time.
void TDMGrantUser::AfterConstruction()
{
    // The transactions belong to the own connections, which are attached later (ConnectService).
    if (Constructed()) return;
    TDMFIBVater::AfterConstruction();
}

QString TDMGrantUser::AdminUser()
{
    return InstallationSetting("RUVEXA_PVEXA_ADMIN_USER", "AdminUser", QString());
}

QString TDMGrantUser::AdminPasswordFile()
{
    // Only the folder of the machine registry file is used; for a registry file /a/b/machine.x the
    // result is /a/b/PVexa.ini.
    const QString machine = QString::fromStdString(Registry::rootFile(RegistryRoot::LocalMachine));
    return QFileInfo(machine).absolutePath() + QStringLiteral("/PVexa.ini");
}

QString TDMGrantUser::AdminPassword()
{
    // The server's administrator may drop any login: his password is never read from where every program
    // user reads ("Secrets.ini", the machine registry, "Settings.ini"), only from the environment or from
    // a file that only the synchronising account can read.
    return PrivateSetting("RUVEXA_PVEXA_ADMIN_PASSWORD", AdminPasswordFile(), "AdminPassword");
}

QString TDMGrantUser::AccountFileKey()
{
    return InstallationSetting("RUVEXA_PVEXA_ACCOUNTFILE_KEY", "AccountFileKey", QString());
}

bool TDMGrantUser::IsValidIdentifier(const QString& Name)
{
    // One letter plus up to 30 further characters gives the limit of 31. ROLLE_SYNC passes; an
    // empty name, 1PDA, PDA-1 or a name of 32 letters does not. The pattern is static, so it is
    // built once.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    return identifier.match(Name).hasMatch();
}

QString TDMGrantUser::InvalidNameText(const QString& Name)
{
    return QStringLiteral("Ungültiger Name für einen Datenbankbenutzer: ") + Name;
}

// Only stores the names. Connections that are already attached stay where they are until
// ConnectService sets their parameters again.
void TDMGrantUser::SetDatabaseNames(const QString& Main, const QString& Blob)
{
    m_mainName = Main;
    m_blobName = Blob;
}

bool TDMGrantUser::HasBlobDatabase() const
{
    // Blanks around the name do not count, so " * " also means that there is no findings database.
    // Connecting, granting and messages about that database all depend on this answer.
    const QString name = m_blobName.trimmed();
    return !name.isEmpty() && name != QLatin1String("*");
}

// Both connections use the same login. The credentials are looked up again on each call and are
// not kept in a member.
fb::ConnectionParams TDMGrantUser::adminParams(const QString& database) const
{
    fb::ConnectionParams p;
    p.database = database;
    p.user = AdminUser();
    p.password = AdminPassword();
    // In SQL dialect 1 double quotes delimit strings, not identifiers, which fits the unquoted
    // names in the GRANT and REVOKE texts.
    p.dialect = 1;
    return p;
}

bool TDMGrantUser::ConnectService()
{
    QString server, port, path;
    // The service address is worked out before connecting, so the getters have their values even
    // when the connection then fails.
    SplitDatabaseName(m_mainName, server, port, path);
    if (!server.isEmpty()) {
        // With server "srv" and port "3050" the address becomes "srv/3050"; without a port it
        // stays "srv".
        m_serviceServer = port.isEmpty() ? server : server + QLatin1Char('/') + port;
        // The escaped literal stands for two backslashes. A name with a double slash or double
        // backslash counts as a named pipe address, another name with a server part as TCP.
        const bool pipes =
            m_mainName.contains(QLatin1String("//")) || m_mainName.contains(QLatin1String("\\\\"));
        m_serviceProtocol = pipes ? QStringLiteral("NamedPipe") : QStringLiteral("TCP");
    } else {
        m_serviceServer = QStringLiteral("LOCALHOST");
        m_serviceProtocol = QStringLiteral("Local");
    }
    // The client library is chosen from the path part alone, without server and port.
    m_serviceLibrary = GetClientLibraryName(path);
    try {
        m_db->setParams(adminParams(m_mainName));
        m_db->attach();
        if (HasBlobDatabase()) {
            m_dbBlob->setParams(adminParams(m_blobName));
            m_dbBlob->attach();
        }
    } catch (const std::exception&) {
        // The error may come from the findings database after the main one was attached. The main
        // connection is then given up too, so a false result does not leave half a setup behind.
        if (m_db->isAttached()) m_db->detach();
        MessageDlg(QStringLiteral("Kein Zugriff zum Servicemanager der Datenbank !"), TMsgDlgType::Error,
                   mbOK);
        return false;
    }
    return true;
}

bool TDMGrantUser::CreateUser(const QString& UserName, const QString& Password, bool AccountFile,
                              bool NewUser, const QString& Role)
{
    // Both names are checked before the first statement, so a refused role does not leave a
    // freshly created user behind. The message names the user if that is the bad one, else the
    // role.
    if (!IsValidIdentifier(UserName) || !IsValidIdentifier(Role)) {
        MessageDlg(InvalidNameText(IsValidIdentifier(UserName) ? Role : UserName), TMsgDlgType::Error, mbOK);
        return false;
    }
    try {
        // One arg call with all three texts replaces the markers in a single pass, so a "%2"
        // inside the password stays as it is.
        m_db->executeImmediate(QStringLiteral("%1 USER %2 PASSWORD %3")
                                   .arg(NewUser ? QStringLiteral("CREATE") : QStringLiteral("ALTER"),
                                        UserName, quoteLiteral(Password)));
    } catch (const std::exception&) {
        MessageDlg(
            QStringLiteral("Datenbankuser konnte nicht angelegt werden!  (Eventuell bereits angelegt?)"),
            TMsgDlgType::Warning, mbOK);
    }
    GrantRole(UserName, Role);
    // The two records are alternatives: a login created with an account file gets no DBUSER row
    // from this call. Whoever looks for the roles of such a login must also ask the server's
    // privilege tables, as TDMSyncPVexa::loginRoles does.
    if (AccountFile)
        WriteAccountFile(UserName, Password, Role);
    else
        RecordUserRole(UserName, Role);
    return true;
}

// Runs one statement in the given transaction and commits it, reporting through the result and not
// by exception. The text is executed as it comes, so the caller must have checked the names in it.
bool TDMGrantUser::runGrant(fb::Database& db, TZPTransaction& tr, const QString& sql)
{
    try {
        // A transaction that is already active is taken over, and the commit below then also ends
        // whatever else was done in it.
        if (!tr.Active()) tr.StartTransaction();
        fb::Statement st(db, tr);
        st.prepare(sql);
        st.execute();
        tr.Commit();
        return true;
    } catch (const std::exception&) {
        // An error during the rollback is swallowed because the result is false either way.
        try {
            if (tr.Active()) tr.Rollback();
        } catch (const std::exception&) {
        }
        return false;
    }
}

bool TDMGrantUser::GrantRole(const QString& UserName, const QString& Role)
{
    // Checked here as well as in CreateUser, because RegisterDevice calls this method directly.
    if (!IsValidIdentifier(UserName) || !IsValidIdentifier(Role)) {
        MessageDlg(InvalidNameText(IsValidIdentifier(UserName) ? Role : UserName), TMsgDlgType::Error, mbOK);
        return false;
    }
    // The same text goes to both databases. Roles belong to a single database in Firebird, so the
    // role has to exist in the findings database too.
    const QString sql = QStringLiteral("GRANT ") + Role + QStringLiteral(" TO ") + UserName;
    bool ok = true;
    // A failure on the main database does not stop the grant on the findings database; both are
    // tried and either one makes the result false.
    if (!runGrant(*m_db, *Transaction, sql)) {
        MessageDlg(QStringLiteral("GRANT für User konnten nicht Ruvexa geschrieben werden !"),
                   TMsgDlgType::Error, mbOK);
        ok = false;
    }
    // Without a findings database of its own there is nothing to grant there.
    if (HasBlobDatabase() && !runGrant(*m_dbBlob, *TransactionBlob, sql)) {
        MessageDlg(QStringLiteral("GRANT für User konnten nicht Blobdata geschrieben werden !"),
                   TMsgDlgType::Error, mbOK);
        ok = false;
    }
    return ok;
}

// Looks the name up first and then chooses between UPDATE and INSERT, both within one transaction.
// The name is bound as a parameter, so it is compared exactly, including upper and lower case.
bool TDMGrantUser::RecordUserRole(const QString& UserName, const QString& Role)
{
    try {
        if (!Transaction->Active()) Transaction->StartTransaction();
        fb::Statement find(*m_db, *Transaction);
        find.prepare(QStringLiteral("SELECT NAME, ROLLE FROM DBUSER WHERE NAME = :NAME"));
        find.setParam(QStringLiteral("NAME"), UserName);
        find.execute();
        const bool exists = find.fetch();
        // The cursor is closed before the same transaction writes to the table it was reading.
        find.close();
        fb::Statement post(*m_db, *Transaction);
        post.prepare(exists ? QStringLiteral("UPDATE DBUSER SET ROLLE = :ROLLE WHERE NAME = :OLD_NAME")
                            : QStringLiteral("INSERT INTO DBUSER( NAME, ROLLE ) VALUES( :NAME, :ROLLE )"));
        post.setParam(QStringLiteral("ROLLE"), Role);
        // The two statements name their user parameter differently, so the same value is bound
        // under OLD_NAME or NAME.
        post.setParam(exists ? QStringLiteral("OLD_NAME") : QStringLiteral("NAME"), UserName);
        post.execute();
        Transaction->Commit();
        return true;
    } catch (const std::exception&) {
        try {
            if (Transaction->Active()) Transaction->Rollback();
        } catch (const std::exception&) {
        }
        MessageDlg(QStringLiteral("User-Berechtigungen konnten nicht in Tabelle geschrieben werden !"),
                   TMsgDlgType::Error, mbOK);
        return false;
    }
}

void TDMGrantUser::DropUser(const QString& UserName, const QString& Role)
{
    // An empty role is allowed here and means that only the role recorded in DBUSER is revoked.
    if (!IsValidIdentifier(UserName) || (!Role.isEmpty() && !IsValidIdentifier(Role)))
        throw ERuVexaError(InvalidNameText(IsValidIdentifier(UserName) ? Role : UserName));
    // The caller turns a failure of this step into its log line.
    m_db->executeImmediate(QStringLiteral("DROP USER ") + UserName);
    // From here on errors no longer reach the caller: they are rolled back and shown in a message.
    // The revokes and the row's deletion share one transaction, so they are kept or undone
    // together.
    try {
        if (!Transaction->Active()) Transaction->StartTransaction();
        fb::Statement find(*m_db, *Transaction);
        find.prepare(QStringLiteral("SELECT ROLLE FROM DBUSER WHERE NAME = :NAME"));
        find.setParam(QStringLiteral("NAME"), UserName);
        find.execute();
        QString recorded;
        const bool exists = find.fetch();
        // Trimmed because padding blanks would make the identifier check in revoke refuse the
        // role.
        if (exists) recorded = find.value(0).toString().trimmed();
        find.close();
        // The recorded role comes from a table and goes into the text unquoted, so a value that is
        // not a plain identifier is skipped.
        auto revoke = [&](const QString& role) {
            if (!IsValidIdentifier(role)) return;
            fb::Statement st(*m_db, *Transaction);
            st.prepare(QStringLiteral("REVOKE ") + role + QStringLiteral(" FROM ") + UserName);
            st.execute();
        };
        if (exists) {
            revoke(recorded);
            fb::Statement del(*m_db, *Transaction);
            del.prepare(QStringLiteral("DELETE FROM DBUSER WHERE NAME = :OLD_NAME"));
            del.setParam(QStringLiteral("OLD_NAME"), UserName);
            del.execute();
        }
        // Runs also when there was no DBUSER row, which is the case to expect for logins created
        // with an account file.
        if (!Role.isEmpty()) revoke(Role);
        Transaction->Commit();
    } catch (const std::exception&) {
        try {
            if (Transaction->Active()) Transaction->Rollback();
        } catch (const std::exception&) {
        }
        MessageDlg(QStringLiteral("Berechtigungen konnten nicht gelöscht werden !"), TMsgDlgType::Error,
                   mbOK);
    }
}

QString TDMGrantUser::AccountFileName(const QString& UserName) const
{
    QString folder = m_accountFolder;
    // A folder set by SetAccountFolder wins. Otherwise both an exception and an empty result for
    // the ini folder lead on to the application folder.
    if (folder.isEmpty()) {
        try {
            folder = GetAppPath(apIni);
        } catch (const std::exception&) {
            folder.clear();
        }
        if (folder.isEmpty()) folder = GetAppPath(apApplication);
    }
    // Folder /x and user PDA1 give /x/PDA1.xml; an empty folder gets no slash, which would turn it
    // into the root directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + UserName + QStringLiteral(".xml");
}

bool TDMGrantUser::WriteAccountFile(const QString& UserName, const QString& Password, const QString& Role)
{
    TZPCrypt crypt(nullptr, AccountFileKey());
    QByteArray xml;
    {
        // The writer lives in a block of its own, so it is finished with the buffer before the
        // buffer is written to disk.
        QXmlStreamWriter w(&xml);
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("AccountParams"));
        w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
        w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
        // The three values are encrypted one by one; the element names stay readable.
        w.writeTextElement(QStringLiteral("Username"), crypt.EncryptString(UserName));
        w.writeTextElement(QStringLiteral("Password"), crypt.EncryptString(Password));
        w.writeTextElement(QStringLiteral("Role"), crypt.EncryptString(Role));
        w.writeEndElement();
        w.writeEndDocument();
    }
    // It holds the device's password: its owner alone may read it, and a reader never sees half a file.
    const QString name = AccountFileName(UserName);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The rights are narrowed on the temporary file before the password goes into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write counts as a failure; cancelling makes sure that the temporary file does not
    // replace an existing account file.
    if (file.write(xml) != xml.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    // Set once more under the final name, so that the rights do not depend on those of a file that
    // was replaced.
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
