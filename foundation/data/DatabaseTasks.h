#pragma once

#include <QStringList>

#include <functional>
#include <memory>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// The seams between the named background database tasks of the administration and the libraries below
// it: windows and modules queue task names without knowing the runner, and the documents subsystem
// lends the runner its document write-back.

// Queues a task list as one unit of work on the runner the administration registered; without one the
// list is dropped (tools and tests without a runner).
using TDatabaseTaskRunner = std::function<void(const QStringList& Names)>;
void SetDatabaseTaskRunner(TDatabaseTaskRunner Runner);
void RunDatabaseTasks(const QStringList& Names);

// The document write-back: every edited document file and flue project file recorded in its logs is
// written back over the given connection and transaction (neither committed nor ended here), the logs
// cleared when ClearLogs is set and all their entries succeeded. Runs in a task thread: an
// implementation touches no widget and no connection but the one it is given.
class IWriteBlob
{
public:
    virtual ~IWriteBlob() = default;
    virtual void WriteBackAll(fb::Database& Database, fb::Transaction& Transaction, bool ClearLogs) = 0;
};

// Registered once at start-up, before any task runs; the runner calls it from its task threads.
using TWriteBlobFactory = std::function<std::unique_ptr<IWriteBlob>()>;
void SetWriteBlobFactory(TWriteBlobFactory Factory);
// A new write-back module, nullptr when no factory is registered.
std::unique_ptr<IWriteBlob> CreateWriteBlob();
