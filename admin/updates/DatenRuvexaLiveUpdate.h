#pragma once

#include "admin/liveupdate/DatenRVLiveUpdate.h"

#include <QDateTime>

// The periodic update check of the main program: when the user's check interval has passed, the
// download client fetches the information packages and the update installer program in the background
// and tells the user when something new arrived. The program packages themselves are fetched by the
// update installer.
//
// Per-user registry values below the program's per-user key: "LiveUpdate" (days between checks: 0 at
// every start, negative never; missing reads as 99) and "LastUpdateCheck" (German date of the last
// check, "1.1.2006" when missing).
class TDMRuvexaLiveUpdate : public TDMRVLiveUpdate
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRuvexaLiveUpdate)

public:
    // On the global connection.
    explicit TDMRuvexaLiveUpdate(QObject* owner = nullptr);

    // Whether a check is due at the moment Now; a missing interval is set up (0, "1.1.2006") and not
    // due. A registry failure shows its warning and is not due.
    static bool IsDueAt(const QDateTime& Now);

    // After a run that reached its end: the outcome for the user, then "LastUpdateCheck" := today.
    void ShowResult(TLiveUpdateClass* Thread) override;

protected:
    bool IsDue() override;
    TLiveUpdateClass* CreateThread(const QStringList& Installed) override;
};

void RegisterRuvexaLiveUpdateModule();
