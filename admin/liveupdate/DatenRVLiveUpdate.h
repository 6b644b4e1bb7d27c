#pragma once

#include "admin/liveupdate/DatenLiveUpdate.h"

namespace fb {
class Database;
} // namespace fb

// The product's starting module: the installed list from the component table and the waiting rows of
// UPDATES, and a TRVLiveUpdateClass that stores into the main database.
class TDMRVLiveUpdate : public TDMLiveUpdate
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRVLiveUpdate)

public:
    // On the global connection.
    explicit TDMRVLiveUpdate(QObject* owner = nullptr);
    // On a given main database.
    explicit TDMRVLiveUpdate(fb::Database* main, QObject* owner = nullptr);

    // The installed list as the run gets it (exposed for the update installer's window).
    QStringList InstalledList();
    // The main database's name and connection parameters, for the run's store module.
    void GetConnection(QString& DatabaseName, QStringList& Params) const;

protected:
    void ShowResult(TLiveUpdateClass* Thread) override;
    void BuildInstalledList(QStringList& List) override;
    TLiveUpdateClass* CreateThread(const QStringList& Installed) override;

private:
    fb::Database* m_main = nullptr;
};
