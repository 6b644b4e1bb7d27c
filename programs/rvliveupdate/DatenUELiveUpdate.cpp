#include "programs/rvliveupdate/DatenUELiveUpdate.h"

#include "admin/liveupdate/HttpUrlConnection.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "programs/rvliveupdate/DatenInstallUpdates.h"

TDMUELiveUpdate::TDMUELiveUpdate(QObject* owner) : TDMRVLiveUpdate(owner) {}

TLiveUpdateClass* TDMUELiveUpdate::CreateThread(const QStringList& Installed)
{
    TLiveUpdateClass* thread = TDMRVLiveUpdate::CreateThread(Installed);
    thread->InfoOnly = false;
    thread->OnProgress = [this](int Nr, const QString& FileName, int Percent, const QString& Text) {
        if (Installer) Installer->ShowProgress(Nr, FileName, Percent, Text);
    };
    // Connected before the thread starts, so that its end is never missed.
    m_running = true;
    connect(thread, &QThread::finished, this, [this] { m_running = false; });
    return thread;
}

void TDMUELiveUpdate::Abandon()
{
    m_abandoned = true;
    Installer = nullptr;
    if (TLiveUpdateClass* thread = Thread()) thread->Connection().Abort();
}

void TDMUELiveUpdate::ShowResult(TLiveUpdateClass* Thread)
{
    // The program closes: its owner frees this module once the thread has ended.
    if (m_abandoned) return;
    TDMRVLiveUpdate::ShowResult(Thread);
    if (Installer) Installer->ListPending();
    deleteLater();
}
