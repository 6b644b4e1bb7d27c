#pragma once

#include "foundation/data/TSQLThread.h"
#include "foundation/texts/ArrayLists.h"

#include <QObject>
#include <functional>
#include <memory>

namespace data {
class DataSet;
}

// Loads many documents in a background thread while a window lists them: the owner adds records,
// starts, and reads the records' contents when OnLoaded arrives (in the main thread). The owner must not
// change the list while a load runs.
class TDMBlobLoader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBlobLoader)

public:
    explicit TDMBlobLoader(QObject* owner = nullptr);
    // Asks a running load to stop and waits for it.
    ~TDMBlobLoader() override;

    // Called in the main thread when a load ends that was neither cancelled nor suspended; Sender is
    // the finished thread.
    std::function<void(QObject* Sender)> OnLoaded;

    // Adds a record for the current row's ID and ARCHIVID; the result is the list's add.
    bool AddRecord(data::DataSet& DataSet);
    // Starts a load over the pending list; nothing happens while one runs.
    void Start(int RequestNumber);
    // With a running load: asks it to stop, its end empties the list, gives false. Without: empties
    // the list, gives true.
    bool Cancel();
    // Threads cannot be frozen here: the running load is asked to stop and forgotten, and no OnLoaded
    // follows for it.
    void Suspend();

    TObjArrayList<TBlobRecord>& Records() { return m_records; }
    int RequestNumber() const { return m_requestNumber; }
    bool Cancelled() const { return m_cancelled; }
    bool Running() const { return m_thread != nullptr; }

private:
    void threadTerminated();

    TObjArrayList<TBlobRecord> m_records;
    std::unique_ptr<TSQLLoadThread> m_thread;
    // A suspended load still running to its next record; kept until it has ended.
    std::unique_ptr<TSQLLoadThread> m_stopping;
    int m_requestNumber = 0;
    bool m_cancelled = false;
};
