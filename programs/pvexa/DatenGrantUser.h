#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QString>
#include <memory>

namespace fb {
class Database;
struct ConnectionParams;
} // namespace fb
class TZPTransaction;

// The database users of the mobile devices: each device logs in as a user of its own name holding the
// role ROLLE_SYNC. The module connects by itself, as the server's administrator, to the main and the
// findings database, manages the users with CREATE/ALTER/DROP USER on the main connection (the same
// security database the server's user-management service would change), grants and revokes roles,
// keeps the login list DBUSER and writes the encrypted account file a device reads.
//
// The administrator login and the account files' pass phrase are installation settings (environment
// "RUVEXA_PVEXA_ADMIN_USER", "RUVEXA_PVEXA_ACCOUNTFILE_KEY", then
// HKEY_LOCAL_MACHINE\SOFTWARE\Ruvexa\Settings "AdminUser", "AccountFileKey", then the installation's
// "Settings.ini", which carries the values older installations used). The administrator's password comes
// only from "RUVEXA_PVEXA_ADMIN_PASSWORD" or "AdminPassword" in "PVexa.ini" beside the machine registry
// file, which only the synchronising account reads. None of them is ever logged or shown.
//
// Names reach GRANT and REVOKE texts unquoted, and device names come from request files: a user or role
// name must be a plain identifier, anything else is refused with a message and changes nothing.
class TDMGrantUser : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMGrantUser)

public:
    // Makes the two connections (not yet attached) to the program's main database ("DATENBANK") and
    // findings database ("BLOBDATA"; "*" or empty: none).
    explicit TDMGrantUser(QObject* owner = nullptr);
    // Commits open transactions of both connections and disconnects them.
    ~TDMGrantUser() override;

    static QString AdminUser();
    static QString AdminPassword();
    // "PVexa.ini" beside the machine registry file.
    static QString AdminPasswordFile();
    static QString AccountFileKey();
    // A letter, then letters, digits or "_", at most 31 characters.
    static bool IsValidIdentifier(const QString& Name);
    // "Ungültiger Name für einen Datenbankbenutzer: " + name
    static QString InvalidNameText(const QString& Name);

    // The database names; the constructor takes them from the program settings.
    void SetDatabaseNames(const QString& Main, const QString& Blob);
    QString MainDatabaseName() const { return m_mainName; }
    QString BlobDatabaseName() const { return m_blobName; }
    bool HasBlobDatabase() const;

    // Sets up the service address ("server" or "server/port", "LOCALHOST" for a local database, the
    // protocol, the client library) and connects DB and DBBlob. False after "Kein Zugriff zum
    // Servicemanager der Datenbank !" when that fails.
    bool ConnectService();
    QString ServiceServerName() const { return m_serviceServer; }
    // "TCP", "NamedPipe" or "Local"
    QString ServiceProtocol() const { return m_serviceProtocol; }
    QString ServiceClientLibrary() const { return m_serviceLibrary; }

    // Adds the user (NewUser) or sets the existing user's password; a failure warns and goes on. Then
    // GrantRole, then WriteAccountFile (AccountFile) or RecordUserRole. False only for a refused name.
    bool CreateUser(const QString& UserName, const QString& Password, bool AccountFile, bool NewUser,
                    const QString& Role);
    // GRANT on the main database, then on the findings database; each failure gives its box. False when
    // a name was refused or a grant failed.
    bool GrantRole(const QString& UserName, const QString& Role);
    // The DBUSER row of the name updated or appended with the role.
    bool RecordUserRole(const QString& UserName, const QString& Role);
    // Deletes the user (an error here reaches the caller), then revokes the role of its DBUSER row
    // (and drops the row) and the given role, in the main database only.
    void DropUser(const QString& UserName, const QString& Role);
    // The account file: ini folder (else application folder) + user name + ".xml", readable by its owner
    // only, written under a temporary name and renamed. False when it cannot be written.
    bool WriteAccountFile(const QString& UserName, const QString& Password, const QString& Role);
    QString AccountFileName(const QString& UserName) const;
    // Replaces the account files' folder (tests); empty: the configuration's.
    void SetAccountFolder(const QString& Folder) { m_accountFolder = Folder; }

    fb::Database& DB() const { return *m_db; }
    fb::Database& DBBlob() const { return *m_dbBlob; }
    TZPTransaction* Transaction = nullptr;
    TZPTransaction* TransactionBlob = nullptr;

    // Its own connections replace the global one.
    void BindDatabase() override {}
    void AfterConstruction() override;

private:
    bool runGrant(fb::Database& db, TZPTransaction& tr, const QString& sql);
    fb::ConnectionParams adminParams(const QString& database) const;

    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<fb::Database> m_dbBlob;
    QString m_mainName, m_blobName, m_accountFolder;
    QString m_serviceServer, m_serviceProtocol, m_serviceLibrary;
};
