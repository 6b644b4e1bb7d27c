#pragma once

#include "foundation/errors/ERuVexaError.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class DirectoryWatch;
struct DirectoryChange;
class TProcessMonitor;
class QThread;

// What the monitor watches for, as the Windows change filter names it.
enum TNotifyFilter
{
    nfFILE_NAME = 0x01,
    nfDIR_NAME = 0x02,
    nfATTRIBUTES = 0x04,
    nfSIZE = 0x08,
    nfLAST_WRITE = 0x10,
    nfLAST_ACCESS = 0x20,
    nfCREATION = 0x40,
    nfSECURITY = 0x80,
};
Q_DECLARE_FLAGS(TNotifyFilters, TNotifyFilter)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNotifyFilters)

enum TFileAction
{
    faADDED = 0x01,
    faREMOVED = 0x02,
    faMODIFIED = 0x04,
    faRENAMED_OLD_NAME = 0x08,
    faRENAMED_NEW_NAME = 0x10,
};
Q_DECLARE_FLAGS(TFileActions, TFileAction)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFileActions)

// A folder that cannot be watched because it is not there.
class EInvalidOperation : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// Sender, action and the file's name relative to the watched folder ("sub/name" below a subfolder).
using TEventChange = std::function<void(QObject* Sender, TFileAction Action, const QString& FileName)>;

// Watches a folder (with its subfolders on request) and reports each change through OnChange in the
// thread the monitor lives in (the main thread). The watching runs on inotify in the watcher thread
// TProcessMonitor, which hands each batch of changes to Dispatch and waits for it. Changes beyond the
// system's queue are lost. Stopping ends the thread; it frees itself and the watch it used.
class TDirMonitor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDirMonitor)

public:
    explicit TDirMonitor(QObject* owner = nullptr);
    ~TDirMonitor() override;

    QString Directory() const { return m_directory; }
    void SetDirectory(const QString& Value) { m_directory = Value; }
    bool WatchSubtree() const { return m_watchSubtree; }
    void SetWatchSubtree(bool Value) { m_watchSubtree = Value; }
    TNotifyFilters FilterNotification() const { return m_filterNotification; }
    void SetFilterNotification(TNotifyFilters Value) { m_filterNotification = Value; }
    TFileActions FilterAction() const { return m_filterAction; }
    void SetFilterAction(TFileActions Value) { m_filterAction = Value; }

    bool Active() const { return m_active; }
    // On: starts watching Directory. A missing folder raises EInvalidOperation "Verzeichnis wurde nicht
    // gefunden", a watch the system refuses raises "Interner Fehler bei " with the system call's name in
    // double quotes; the monitor then stays off. Off: stops the watcher thread.
    void SetActive(bool Value);

    TEventChange OnChange;

    // Hands each change whose action is in FilterAction and whose name is not empty to OnChange.
    void Dispatch(const QList<DirectoryChange>& Changes);

    // The running watcher thread; nullptr while off.
    QThread* WatcherThread() const;

private:
    void Stop();

    QString m_directory;
    bool m_watchSubtree = false;
    TNotifyFilters m_filterNotification = nfFILE_NAME;
    TFileActions m_filterAction =
        TFileActions(faADDED | faREMOVED | faMODIFIED | faRENAMED_OLD_NAME | faRENAMED_NEW_NAME);
    bool m_active = false;
    TProcessMonitor* m_thread = nullptr;
    int m_generation = 0; // a batch of a stopped thread that arrives late is not reported
};
