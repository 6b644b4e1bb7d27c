/*
 * Keeps one registered task runner and one write-back factory as process-wide callables, each
 * replaced by the next registration.
 */
#include "foundation/data/DatabaseTasks.h"

namespace {
TDatabaseTaskRunner& taskRunner()
{
    static TDatabaseTaskRunner runner;
    return runner;
}
TWriteBlobFactory& writeBlobFactory()
{
    static TWriteBlobFactory factory;
    return factory;
}
} // namespace

void SetDatabaseTaskRunner(TDatabaseTaskRunner Runner)
{
    taskRunner() = std::move(Runner);
}

void RunDatabaseTasks(const QStringList& Names)
{
    // Calls a copy, so a runner that registers another one meanwhile does not destroy itself while
    // running.
    if (const TDatabaseTaskRunner runner = taskRunner()) runner(Names);
}

void SetWriteBlobFactory(TWriteBlobFactory Factory)
{
    writeBlobFactory() = std::move(Factory);
}

std::unique_ptr<IWriteBlob> CreateWriteBlob()
{
    const TWriteBlobFactory factory = writeBlobFactory();
    return factory ? factory() : nullptr;
}
