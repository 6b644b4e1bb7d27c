#include "programs/rvliveupdate/DatenUELiveUpdate.h"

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
    return thread;
}

void TDMUELiveUpdate::ShowResult(TLiveUpdateClass* Thread)
{
    TDMRVLiveUpdate::ShowResult(Thread);
    if (Installer) Installer->ListPending();
    deleteLater();
}
