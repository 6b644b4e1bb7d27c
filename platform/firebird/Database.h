#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace fb {

struct ConnectionParams
{
    // A name without host opens the file with the embedded engine; "host:path" and
    // "host/port:path" go to a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    QString charset = QStringLiteral("UTF8");
    int dialect = 1;
};

// The embedded engine keeps its lock files in one folder, by default one that belongs to the Firebird
// server's user, so that nobody else could open a database file. Every engine that opens a database file
// must use the same folder as the others that have it open: with folders of their own, two engines write
// one file without a common lock table (each keeps its own cache of the file's pages and never learns
// of the other's changes, which can break the file). So the folder belongs to the database, not to
// the login: a program calls this before its first database step, and unless FIREBIRD_LOCK names a
// folder already, the first local database the process opens fixes the engine's folder to the shared
// lock folder of that file (SharedLockFolderOf). A database whose shared folder cannot be made or is
// not fit (another group's, open to everyone) is refused with a German message.
//
// The programs of the suite share one database file on a workstation (the main program keeps it open
// while the report generator, the archive and the maintenance programs work on it). The engine's
// default mode opens a file for one process only; unless FIREBIRD names the engine's root folder
// already, the engine gets a root of the user's own (in the session's runtime folder): the system's
// root with its configuration in the shared mode, in which every process that uses the same lock
// folder opens the same file at once. Returns the folder of that root.
QString UseLockFolderOfUser();
// The lock folder of a local database file: one per group of the file (the group of the users who may
// open it), "/tmp/ruvexa-firebird-g" and the group's number, owned by that group, writable by it alone
// and handing it down to the engine's files. Empty when neither the file nor its folder exists.
QString SharedLockFolderOf(const QString& databaseFile);
// Called before the engine opens a local database (attachment, creation, service): fixes the engine's
// lock folder as UseLockFolderOfUser describes, or throws fb::Error when the folder cannot be used.
void UseLockFolderFor(const QString& databaseName);

// From the first attachment on, the client library takes SIGINT and SIGTERM itself: delivered to any
// thread that does not block them, they shut every attachment of the process down, and the program's
// next statements fail with "connection shutdown" while it is still ending in its own way. A program
// that handles these signals calls this once; the library then refuses its own shutdown on a signal.
void RefuseSignalShutdown();
// How many shutdowns on a signal the library was refused in this process.
int RefusedSignalShutdowns();

// One attachment to a database.
class Database
{
public:
    Database();
    explicit Database(ConnectionParams params);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setParams(const ConnectionParams& params);
    const ConnectionParams& params() const;

    // Attaches; the transactions that suspend() ended start again on the new attachment.
    void attach();
    void detach();
    // Closes the attachment for a while, as a connection that is disconnected and connected again:
    // commits the active transactions made on this database (their data sets read what their cursors
    // still hold first) and detaches; the next attach() starts those transactions again, and the
    // statements prepared before prepare again on their next run. A transaction whose commit fails is
    // rolled back and the first such error is raised after the detach.
    void suspend();
    // Creates the database (dialect of the params, page size, default character set) and stays attached.
    // Without forced writes the engine writes pages when it sees fit instead of before each commit
    // returns: for building a database that is thrown away unless it is completed.
    void create(int pageSize = 8192, const QString& defaultCharset = QStringLiteral("WIN1252"),
                bool forcedWrites = true);
    void drop();
    bool isAttached() const;

    // True when the attachment goes through the network protocol.
    bool isRemote() const;
    QString serverVersion() const;
    qint64 attachmentId() const;
    // The database file as the engine names it (the full path on its machine); empty when not attached.
    QString fileName() const;
    // This process's other attached objects that were attached in the calling thread and work on the
    // same database file as this one. Attachments of other threads are left out: they belong to work
    // that runs there and cannot be closed from here.
    std::vector<Database*> otherAttachmentsOfThisThread() const;
    // Whether the object still exists (a list of the objects above may outlive some of them).
    static bool exists(const Database* database);
    int dialect() const { return params().dialect; }

    // Next value of a generator, in a transaction of its own.
    qint64 genId(const QString& generator, qint64 step = 1);

    // Runs one statement in a transaction of its own and commits it.
    void executeImmediate(const QString& sql);

    // True when the server name is empty (local file through the embedded engine).
    static bool isLocalName(const QString& databaseName);

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    void detachAttachment();

    std::unique_ptr<Impl> d;
};

} // namespace fb
