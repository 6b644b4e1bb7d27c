#include "foundation/system/TProcessMonitor.h"

#include "platform/watch/DirectoryWatch.h"

TProcessMonitor::TProcessMonitor(DirectoryWatch* watch, QObject* receiver, Notify notify)
    : m_watch(watch), m_receiver(receiver), m_notify(std::move(notify))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TProcessMonitor::Stop()
{
    m_stop = true;
    m_watch->interrupt();
}

void TProcessMonitor::run()
{
    setPriority(QThread::TimeCriticalPriority);
    // The monitor stops the thread before it closes the watch; a closed watch ends the loop as well.
    while (!m_stop && m_watch->isOpen()) {
        if (!m_watch->waitForChanges(-1)) continue; // an empty wake-up, or the stop request
        if (m_stop) break;
        const QList<DirectoryChange> changes = m_watch->readChanges();
        if (changes.isEmpty()) continue;
        QMetaObject::invokeMethod(
            m_receiver, [this, &changes] { m_notify(changes); }, Qt::BlockingQueuedConnection);
    }
}
