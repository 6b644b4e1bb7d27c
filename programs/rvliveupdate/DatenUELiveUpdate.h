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

    // Whether the download's thread runs, until its end has reached the main thread.
    bool Running() const { return m_running; }
    // For a program that closes: the transfer under way stops, and nothing more is shown or listed.
    // The thread still ends by itself; its calls into the main thread need the events processed.
    void Abandon();

protected:
    void ShowResult(TLiveUpdateClass* Thread) override;
    TLiveUpdateClass* CreateThread(const QStringList& Installed) override;

private:
    bool m_running = false;
    bool m_abandoned = false;
};
