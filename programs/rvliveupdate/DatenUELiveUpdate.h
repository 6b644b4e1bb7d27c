#pragma once

#include "admin/liveupdate/DatenRVLiveUpdate.h"

#include <QPointer>

class TDMInstallUpdates;

// The installer's download: always runs, fetches every newer package of every component, shows its
// progress in the installer's window, then lists the waiting packages and frees itself.
class TDMUELiveUpdate : public TDMRVLiveUpdate
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMUELiveUpdate)

public:
    explicit TDMUELiveUpdate(QObject* owner = nullptr);

    // The engine the progress and the list go to (created after this module).
    QPointer<TDMInstallUpdates> Installer;

protected:
    void ShowResult(TLiveUpdateClass* Thread) override;
    TLiveUpdateClass* CreateThread(const QStringList& Installed) override;
};
