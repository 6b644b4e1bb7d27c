#pragma once

#include <QObject>
#include <QStringList>

class TLiveUpdateClass;

// Starts an update run: builds the installed list, creates the thread and, when it has finished,
// writes "LiveUpdate.log" and tells the user the outcome. Must outlive the thread it started.
class TDMLiveUpdate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLiveUpdate)

public:
    explicit TDMLiveUpdate(QObject* owner = nullptr);
    ~TDMLiveUpdate() override;

    // Call once after construction (the overrides are not virtual yet in the constructor).
    void StartDownload();
    void ThreadFinished(TLiveUpdateClass* Thread);

    // The thread of the last run while it runs; null before and after.
    TLiveUpdateClass* Thread() const { return m_thread; }

protected:
    virtual bool IsDue() { return true; }
    virtual void ShowResult(TLiveUpdateClass* Thread);
    virtual void BuildInstalledList(QStringList& List) = 0;
    virtual TLiveUpdateClass* CreateThread(const QStringList& Installed);

private:
    TLiveUpdateClass* m_thread = nullptr;
};
