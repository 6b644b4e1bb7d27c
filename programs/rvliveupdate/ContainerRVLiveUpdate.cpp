#include "programs/rvliveupdate/ContainerRVLiveUpdate.h"

#include "admin/TaskServer.h"
#include "foundation/data/TDMDBConnect.h"
#include "programs/rvliveupdate/DatenDBLiveUpdate.h"
#include "programs/rvliveupdate/DatenInstallUpdates.h"
#include "programs/rvliveupdate/DatenUELiveUpdate.h"
#include "programs/rvliveupdate/FormLiveUpdate.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/TMMRuvexa.h"

TCTRVLiveUpdate::TCTRVLiveUpdate(QObject* owner, const QStringList& arguments) : TCTBasis(owner, arguments) {}

void TCTRVLiveUpdate::CreateModules()
{
    TaskServer::NotifyDatabaseUpdate(GetConfigIndex());
    Own(new TMMRuvexa(this));
    Own(CreateStartupClass(QStringLiteral("TDMErrorHandling"), this));
    auto* connection = Own(new TDMDBLiveUpdate(this));
    connection->AfterConstruction();
}

void TCTRVLiveUpdate::CreateForms()
{
    TDMInstallUpdates::RecoverInterruptedInstall();
    TDMDBConnect* connection = TDMDBConnect::Global();
    m_window = Own(new TFOLiveUpdate());
    // The download frees itself when it has listed the waiting packages.
    QPointer<TDMUELiveUpdate> download = new TDMUELiveUpdate(this);
    m_installer = Own(new TDMInstallUpdates(&connection->DB(), connection->GetStationName(), m_window, this));
    m_window->Installer = m_installer;
    download->Installer = m_installer;
    m_window->show();
    download->StartDownload();
}
