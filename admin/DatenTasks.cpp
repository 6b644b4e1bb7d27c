/*
 * Runs lists of named database tasks, either at once in the calling thread or each in a worker
 * thread, and hooks the runner into start-up, the main window and the lower libraries through
 * registered callbacks. RunTasks enters a worker in m_running before it starts, and the worker's
 * queued end event leads to TaskDone, which takes it out again, so that list tells whether work is
 * open.
 */
#include "admin/DatenTasks.h"

#include "admin/DatenDBTask.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/TSQLThread.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/app/TCTInit.h"
#include "shell/app/TMF.h"

#include <QPointer>

namespace {
// Turns null by itself when the runner is destroyed, so the hooks registered below can test it at
// any time.
QPointer<TDMTasks> g_tasks;
} // namespace

TDMTasks::TDMTasks(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMTasks"));
    if (!g_tasks) g_tasks = this;
}

TDMTasks::~TDMTasks()
{
    // The threads' destructors wait for their runs; their end events then have no receiver.
    for (auto& thread : m_running) thread->disconnect(this);
    m_running.clear();
}

TDMTasks* TDMTasks::Global()
{
    return g_tasks.data();
}

void TDMTasks::RunTask(const QString& Name)
{
    RunTasks(QStringList{Name});
}

void TDMTasks::RunTasks(const QStringList& Names)
{
    if (m_stopped) return;
    try {
        if (BackgroundTasksSynchronous()) {
            TDMDBTask module(this);
            module.RunTasks(Names);
            return;
        }
        auto thread = std::make_unique<TSQLThread>(true, Names);
        TSQLThread* raw = thread.get();
        // finished() comes from the worker; queued, TaskDone runs in this (the main) thread.
        connect(raw, &QThread::finished, this, [this, raw] { TaskDone(raw); }, Qt::QueuedConnection);
        m_running.push_back(std::move(thread));
        // Comes last: the end event must be connected and the list entry made before the run can
        // finish.
        raw->Resume();
    } catch (...) {
        MessageDlg(QStringLiteral("Fehler in der Ausführung der Datenbanktasks!"), TMsgDlgType::Error, mbOK);
    }
}

void TDMTasks::TaskDone(QObject* Sender)
{
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->get() != Sender) continue;
        // Ownership is taken out before the erase, which would otherwise delete the thread object
        // while its event is still being handled.
        TSQLThread* thread = it->release();
        m_running.erase(it);
        // Its run has ended; the object goes once this event is through.
        thread->deleteLater();
        return;
    }
}

void RegisterDatabaseTaskClasses()
{
    TSQLThread::SetModuleFactory([] { return std::make_unique<TDMDBTask>(); });
    RegisterStartupClass(QStringLiteral("TDMTasks"), [](QObject* owner) { return new TDMTasks(owner); });
    TMF::SetTaskModuleHooks([] { return TDMTasks::Global() && TDMTasks::Global()->IsRunning(); },
                            [] {
                                if (TDMTasks::Global()) TDMTasks::Global()->Stop();
                            });
    SetDatabaseTaskRunner([](const QStringList& Names) {
        if (TDMTasks::Global()) TDMTasks::Global()->RunTasks(Names);
    });
}
