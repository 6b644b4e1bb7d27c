#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class TSQLThread;

// The runner of the named background database tasks, made once at start-up. A task list is one unit
// of work: it runs in a thread of its own with its own task module and connection, or, when the program
// ini says "HINTERGRUNDTASKS=NEIN", at once in the calling thread. The runner keeps the running
// threads so that the main window can wait for them before the program ends; after Stop it accepts
// nothing more. Main thread only.
class TDMTasks : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTasks)

public:
    explicit TDMTasks(QObject* owner = nullptr);
    ~TDMTasks() override;

    // The runner of the program, nullptr while none exists.
    static TDMTasks* Global();

    void RunTask(const QString& Name);
    void RunTasks(const QStringList& Names);
    // A thread's end, delivered in the main thread: the thread leaves the running list.
    void TaskDone(QObject* Sender);
    bool IsRunning() const { return !m_running.empty(); }
    int RunningCount() const { return static_cast<int>(m_running.size()); }
    void Stop() { m_stopped = true; }
    bool Stopped() const { return m_stopped; }

private:
    std::vector<std::unique_ptr<TSQLThread>> m_running;
    bool m_stopped = false;
};

// Registers the task module for task threads, "TDMTasks" with the start-up factory, the main window's
// wait-and-stop hooks and the queue entry of the libraries below.
void RegisterDatabaseTaskClasses();
