#pragma once

#include <QObject>
#include <QString>

namespace fb {
class Database;
class Error;
} // namespace fb

// Shared update bookkeeping of the main program's update check and of the update installer: which
// downloaded packages this workstation has done (ANWENDER_UPDATES) and which program runs are open
// (ANWENDER_AKTIV). Creating it loads the waiting packages and registers this program's run; destroying
// it closes the run.
class TDMCheckUpdatesBasis : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCheckUpdatesBasis)

public:
    // On the global connection and its workstation name; without one nothing is marked or registered.
    explicit TDMCheckUpdatesBasis(QObject* owner = nullptr);
    // On a given database and workstation (the update installer's own connection).
    TDMCheckUpdatesBasis(fb::Database* main, const QString& station, QObject* owner = nullptr);
    ~TDMCheckUpdatesBasis() override;

    // Call once after construction (a subclass's CheckPending is not virtual yet in the constructor).
    void AfterConstruction();

    void LoadPending();
    void MarkInstalled(int ID);
    int CountRuns();
    // Closes the rows of this workstation whose process has ended, then opens this program's run.
    void RegisterRun();
    void CloseRun();

    int RunId() const { return m_runId; }
    int PendingCount() const { return m_pending; }

    // True while the process runs on this machine: kill(pid, 0) fails with ESRCH only for an ended one.
    static bool ProcessRuns(qint64 pid);

protected:
    virtual void CheckPending() {}
    // The main database and the workstation name the bookkeeping works on (null without a connection).
    fb::Database* MainDatabase() const { return m_main; }
    const QString& Station() const { return m_station; }

private:
    void closeStaleRuns();
    int startSession();
    void reportError(const fb::Error& e);

    fb::Database* m_main = nullptr;
    QString m_station;
    int m_runId = 0;
    int m_pending = 0;
    bool m_global = false;
};
