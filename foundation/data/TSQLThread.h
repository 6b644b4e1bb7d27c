#pragma once

#include "foundation/texts/ArrayLists.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

namespace fb {
class Database;
class Transaction;
struct ConnectionParams;
} // namespace fb

// One stored document to load in the background: its key, its archive database (Null or 0 for the main
// blob database) and the contents of its DATA and STEUER blobs. Empty contents after a load mean that
// the document was not loaded.
class TBlobRecord
{
public:
    TBlobRecord() = default;
    TBlobRecord(int id, const QVariant& archivDBID) : ID(id), ArchivDBID(archivDBID) {}

    int ID = 0;
    QVariant ArchivDBID;
    QByteArray Data;
    QByteArray Steuer;
};

// A task module of a background thread: a data module with a database connection of its own to the
// program's database, logged in with the service account, never the main connection. The thread that
// owns it opens and closes the connection; the main thread does not touch the module while the thread
// runs.
class TBackgroundTaskModule : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TBackgroundTaskModule)

public:
    explicit TBackgroundTaskModule(QObject* owner = nullptr);
    ~TBackgroundTaskModule() override;

    fb::Database& DB() const { return *m_db; }
    fb::Transaction& Transaction() const { return *m_transaction; }
    // When not connected: the global connection's database (or the one set by SetDatabaseName) with the
    // login of the user the program runs for, as the global connection had it when the module was made:
    // a task may do what its user may, no more. Without a global connection, the database owner's
    // account. True when connected; false on any error.
    bool Connect();
    void Disconnect();
    // The database to connect to instead of the global connection's (tools, tests).
    void SetDatabaseName(const QString& name) { m_databaseName = name; }

    // The cancel flag, set from the main thread and read by the work loop between two records.
    void Cancel() { m_cancelled.store(true); }
    bool Cancelled() const { return m_cancelled.load(); }

private:
    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<fb::Transaction> m_transaction;
    QString m_databaseName;
    // the global connection's database and login, read in the thread that makes the module; without a
    // global connection (a tool of the administrator's) the database owner's
    std::unique_ptr<fb::ConnectionParams> m_login;
    std::atomic_bool m_cancelled{false};
};

// The named database tasks (data corrections, SQL sections) of the administration; that subsystem
// registers the real module with TSQLThread::SetModuleFactory.
class TSQLTaskModule : public TBackgroundTaskModule
{
    Q_OBJECT

public:
    using TBackgroundTaskModule::TBackgroundTaskModule;
    // Connects and runs the tasks in list order; nothing runs when the connection fails.
    virtual void RunTasks(const QStringList& Tasks) = 0;
};

// The document loader of the documents subsystem, which registers its module with
// TSQLLoadThread::SetModuleFactory and supplies LoadBlob.
class TBlobLoadModule : public TBackgroundTaskModule
{
    Q_OBJECT

public:
    using TBackgroundTaskModule::TBackgroundTaskModule;
    // Connects (nothing happens when that fails), then loads the records in list order and stops after
    // the record during which the cancel flag was set.
    void LoadBlobs(TObjArrayList<TBlobRecord>& Records);

protected:
    // Fills one record's Data and Steuer through the module's own connection.
    virtual void LoadBlob(TBlobRecord& Record) = 0;
};

// A thread that runs named database tasks or SQL statements through its own task module. It does not
// free itself when it ends; its creator frees it, and the destructor waits for the end. The end is the
// signal finished() (delivered to receivers of the main thread after the run). Every exception of the
// run ends the thread silently: the result is what the tasks wrote into the database.
class TSQLThread final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY(TSQLThread)

public:
    using ModuleFactory = std::function<std::unique_ptr<TSQLTaskModule>()>;
    static void SetModuleFactory(ModuleFactory factory);

    // Copies the statements; a thread not created suspended starts at once.
    TSQLThread(bool CreateSuspended, const QStringList& Statements);
    // One statement or task name.
    static std::unique_ptr<TSQLThread> CreateText(bool CreateSuspended, const QString& Text);
    ~TSQLThread() override;

    void Resume() { start(); }
    const QStringList& Statements() const { return m_statements; }
    // The module, nullptr when no factory is registered (the run then does nothing).
    TSQLTaskModule* Module() const { return m_module.get(); }

protected:
    void run() override;

private:
    QStringList m_statements;
    std::unique_ptr<TSQLTaskModule> m_module;
};

// A thread that fills a list of TBlobRecord through its own loading module. The list belongs to the
// creator, who must neither change it nor read the records until finished() arrived; the thread only
// refers to it. Not freed on its end; the destructor cancels, waits and frees the module, never the
// records.
class TSQLLoadThread final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY(TSQLLoadThread)

public:
    using ModuleFactory = std::function<std::unique_ptr<TBlobLoadModule>()>;
    static void SetModuleFactory(ModuleFactory factory);

    TSQLLoadThread(bool CreateSuspended, TObjArrayList<TBlobRecord>& Records);
    ~TSQLLoadThread() override;

    void Resume() { start(); }
    // Asks the loading module to stop after the current record.
    void Cancel();
    TBlobLoadModule* Module() const { return m_module.get(); }

protected:
    void run() override;

private:
    TObjArrayList<TBlobRecord>& m_records;
    std::unique_ptr<TBlobLoadModule> m_module;
};
