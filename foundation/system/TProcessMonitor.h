#pragma once

#include <QList>
#include <QThread>
#include <atomic>
#include <functional>

class DirectoryWatch;
struct DirectoryChange;

// The worker thread of the watched folder: waits without limit for changes in its directory watch and
// hands each batch to the monitor's notification handler in the thread the monitor lives in (the main
// thread), waiting until the handler returned before it reads again. A wake-up without changes is
// ignored. It is made not started, started by its monitor, and frees itself when it ends after `Stop`.
class TProcessMonitor : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY(TProcessMonitor)

public:
    using Notify = std::function<void(const QList<DirectoryChange>& changes)>;

    // `receiver` is the object in whose thread `notify` runs (the monitor); the watch must outlive the
    // thread.
    TProcessMonitor(DirectoryWatch* watch, QObject* receiver, Notify notify);

    // Asks the thread to end and wakes it; it then frees itself.
    void Stop();

protected:
    void run() override;

private:
    DirectoryWatch* m_watch;
    QObject* m_receiver;
    Notify m_notify;
    std::atomic<bool> m_stop{false};
};
