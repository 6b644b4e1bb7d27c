#pragma once

#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/ZPTransaction.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace fb {
class Database;
} // namespace fb

// The connection data module: one database connection ("DB", SQL dialect 1, character set UTF8) with
// its default transaction ("Transaction", read committed, waiting at most kLockTimeoutSeconds for a
// record another user holds). The first connection module created is the
// program's global connection, to which every other data module binds; it stays that until it is
// destroyed.
//
// The connection name and parameters are set before every connection: DatabaseName is the name as the
// program ini gives it, DBParams the parameter lines "user_name=...", "password=...",
// "sql_role_name=...". Construction has two steps, as for every data module: the constructor builds
// the components, AfterConstruction (overridden by the descendants) runs the start-up work.
class TDMDBConnect : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBConnect)

public:
    // How long the default transaction waits for a record another user holds: long enough for a short
    // write of another workstation, short enough that the program never hangs until the other user
    // saves; then the statement fails with a lock conflict.
    static constexpr int kLockTimeoutSeconds = 3;

    explicit TDMDBConnect(QObject* owner = nullptr);
    ~TDMDBConnect() override;

    // The global connection module, nullptr while none exists.
    static TDMDBConnect* Global();

    virtual void AfterConstruction() {}

    fb::Database& DB() const;
    TZPTransaction& Transaction() const;
    bool Connected() const;

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name) { m_databaseName = name; }
    QStringList& DBParams() { return m_params; }
    const QStringList& DBParams() const { return m_params; }
    // The value of a parameter line ("password" → the text after "password="); empty when missing.
    QString DBParam(const QString& name) const;
    bool HasDBParam(const QString& name) const;

    // The client library names of the connection and the one its last connect chose.
    TClientLibraryNames ClientLibraries;
    QString ClientLibrary() const { return m_clientLibrary; }

    // Called before the connection is opened; nothing here.
    virtual void BeforeConnect() {}
    // Asks for user and password when the connection is opened without a password; returns true.
    virtual bool Login();
    // When not connected: BeforeConnect and connect. Whether the connection is open; every error
    // gives false.
    virtual bool Connect();
    // The connect step itself: chooses the client library by the file's extension, opens a
    // "LOCAL/port:" name without a server, and attaches. Raises fb::Error.
    void OpenDatabase();
    // Commits the connection's active transactions and disconnects; the next OpenDatabase starts those
    // transactions again, and the data sets and queries made before work on the new connection.
    void CloseDatabase();

    // The station's name: the DEVICENAME setting; else, on a remote connection, the computer name for a
    // server of that name, "LOCALHOST" for that server and the computer name + "_REMOTE" for any other;
    // else the computer name.
    QString GetStationName() const;
    static QString GetComputerName();

private:
    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<TZPTransaction> m_transaction;
    QString m_databaseName;
    QStringList m_params;
    QString m_clientLibrary;
    bool m_loginPrompt = false;
};
