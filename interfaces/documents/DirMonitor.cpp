/*
 * Reports changes in a folder, and on request in its subfolders, to the OnChange handler.
 * Switching on opens a DirectoryWatch and hands it to a TProcessMonitor thread, whose batches of
 * changes come back through a callback to Dispatch, which filters them. A generation number ties
 * each callback to its start: it grows on every start and stop, so a batch from an earlier run is
 * dropped.
 */
#include "interfaces/documents/DirMonitor.h"

#include "foundation/system/TProcessMonitor.h"
#include "platform/watch/DirectoryWatch.h"

#include <QDir>
#include <QFileInfo>

namespace {

int WatchFilters(TNotifyFilters filters)
{
    const struct
    {
        TNotifyFilter nf;
        DirectoryWatch::Filter watch;
    } map[] = {
        {nfFILE_NAME, DirectoryWatch::FileName},    {nfDIR_NAME, DirectoryWatch::DirName},
        {nfATTRIBUTES, DirectoryWatch::Attributes}, {nfSIZE, DirectoryWatch::Size},
        {nfLAST_WRITE, DirectoryWatch::LastWrite},  {nfLAST_ACCESS, DirectoryWatch::LastAccess},
        {nfCREATION, DirectoryWatch::Creation},     {nfSECURITY, DirectoryWatch::Security},
    };
    int result = 0;
    for (const auto& m : map)
        if (filters.testFlag(m.nf)) result |= m.watch;
    return result;
}

// Added shares the fallback after the switch, so a value without a case of its own is reported as
// added too.
TFileAction ActionOf(DirectoryChange::Action action)
{
    switch (action) {
    case DirectoryChange::Removed:
        return faREMOVED;
    case DirectoryChange::Modified:
        return faMODIFIED;
    case DirectoryChange::RenamedOldName:
        return faRENAMED_OLD_NAME;
    case DirectoryChange::RenamedNewName:
        return faRENAMED_NEW_NAME;
    case DirectoryChange::Added:
        break;
    }
    return faADDED;
}

} // namespace

// Linux has no drive letters: the root folder stands for the "c:\" a new monitor points at.
TDirMonitor::TDirMonitor(QObject* owner) : QObject(owner), m_directory(QDir::rootPath()) {}

TDirMonitor::~TDirMonitor()
{
    Stop();
}

void TDirMonitor::SetActive(bool Value)
{
    if (Value == m_active) return;
    if (!Value) {
        Stop();
        return;
    }
    if (!QFileInfo(m_directory).isDir())
        throw EInvalidOperation(QStringLiteral("Verzeichnis wurde nicht gefunden"));
    auto* watch = new DirectoryWatch;
    QString error;
    if (!watch->open(m_directory, m_watchSubtree, WatchFilters(m_filterNotification), &error)) {
        delete watch;
        // The folder is looked at again because it can vanish between the first check and the
        // opening; that counts as a missing folder, not as a failure of the watch.
        if (!QFileInfo(m_directory).isDir()) throw EInvalidOperation(error);
        throw ERuVexaError(error);
    }
    const int generation = ++m_generation;
    m_thread = new TProcessMonitor(watch, this, [this, generation](const QList<DirectoryChange>& changes) {
        if (generation == m_generation && m_active) Dispatch(changes);
    });
    // The thread reads from the watch to its last moment: the watch goes with it, in the thread itself.
    connect(
        m_thread, &QThread::finished, m_thread, [watch] { delete watch; }, Qt::DirectConnection);
    // Set before the thread starts, as the callback discards batches while the monitor is not
    // active.
    m_active = true;
    m_thread->start();
}

void TDirMonitor::Stop()
{
    // Raised before the thread is stopped, so changes it still delivers find an outdated number.
    ++m_generation;
    m_active = false;
    if (m_thread) m_thread->Stop();
    m_thread = nullptr;
}

QThread* TDirMonitor::WatcherThread() const
{
    return m_thread;
}

void TDirMonitor::Dispatch(const QList<DirectoryChange>& Changes)
{
    const int generation = m_generation; // a handler that stops the monitor ends the batch
    for (const DirectoryChange& change : Changes) {
        if (generation != m_generation) break;
        const TFileAction action = ActionOf(change.action);
        // OnChange is tested for each change, since a handler may clear it in mid-batch.
        if (!m_filterAction.testFlag(action) || !OnChange || change.fileName.isEmpty()) continue;
        OnChange(this, action, change.fileName);
    }
}
