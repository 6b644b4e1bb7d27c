/*
 * Loads document records in a background thread. Rows are collected in one list, a single thread
 * works through it, and its finished signal comes back queued, where the list is either emptied
 * after a cancel or left for the receiver of OnLoaded. A suspended thread is set aside until it
 * has ended, and Start waits for it, since both would use the same list.
 */
#include "documents/modules/DatenBlobLoader.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

TDMBlobLoader::TDMBlobLoader(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMBlobLoader"));
}

TDMBlobLoader::~TDMBlobLoader()
{
    // the threads refer to the list: they end before it goes
    m_thread.reset();
    m_stopping.reset();
}

bool TDMBlobLoader::AddRecord(data::DataSet& DataSet)
{
    const int id = DataSet.FieldByName(QStringLiteral("ID"))->AsInteger();
    data::Field* archiv = DataSet.FindField(QStringLiteral("ARCHIVID"));
    const QVariant archivID = (archiv && !archiv->IsNull()) ? QVariant(archiv->AsInteger()) : QVariant();
    return m_records.Add(id, std::make_unique<TBlobRecord>(id, archivID));
}

void TDMBlobLoader::Start(int RequestNumber)
{
    if (m_thread) return;
    // a suspended load must be gone before another works on the same records
    m_stopping.reset();
    m_requestNumber = RequestNumber;
    m_cancelled = false;
    m_thread = std::make_unique<TSQLLoadThread>(true, m_records);
    // Queued, because the slot destroys the thread object and must not do so inside that object's
    // own signal.
    connect(m_thread.get(), &QThread::finished, this, &TDMBlobLoader::threadTerminated, Qt::QueuedConnection);
    m_thread->Resume();
}

bool TDMBlobLoader::Cancel()
{
    if (!m_thread) {
        m_records.Clear();
        m_cancelled = false;
        return true;
    }
    m_thread->Cancel();
    m_cancelled = true;
    return false;
}

void TDMBlobLoader::Suspend()
{
    if (!m_thread) return;
    // Otherwise the end of this thread could be taken for the end of a load started later.
    disconnect(m_thread.get(), &QThread::finished, this, &TDMBlobLoader::threadTerminated);
    m_thread->Cancel();
    m_stopping = std::move(m_thread);
    connect(
        m_stopping.get(), &QThread::finished, this, [this] { m_stopping.reset(); }, Qt::QueuedConnection);
}

void TDMBlobLoader::threadTerminated()
{
    if (!m_thread) return;
    if (m_cancelled)
        m_records.Clear();
    else if (OnLoaded)
        OnLoaded(m_thread.get());
    // Freed only now, as OnLoaded is given a pointer to the thread.
    m_thread.reset();
}
