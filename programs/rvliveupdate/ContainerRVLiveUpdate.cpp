#include "programs/rvliveupdate/ContainerRVLiveUpdate.h"

#include "admin/TaskServer.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "foundation/data/TDMDBConnect.h"
#include "programs/rvliveupdate/DatenDBLiveUpdate.h"
#include "programs/rvliveupdate/DatenInstallUpdates.h"
#include "programs/rvliveupdate/DatenUELiveUpdate.h"
#include "programs/rvliveupdate/FormLiveUpdate.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/TMMRuvexa.h"

TCTRVLiveUpdate::TCTRVLiveUpdate(QObject* owner, const QStringList& arguments) : TCTBasis(owner, arguments) {}

TCTRVLiveUpdate::~TCTRVLiveUpdate()
{
    // The download's thread ends before the window, the engine, the connection and the application it
    // reports to are gone (a program that ended under a running thread crashed in it). Its calls into
    // the main thread are answered meanwhile, with nothing shown.
    if (!m_download || !m_download->Running()) return;
    const QPointer<TLiveUpdateClass> thread = m_download->Thread();
    m_download->Abandon();
    while (m_download && m_download->Running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Past its last call into the main thread: what remains of it needs nothing from there.
    if (thread) thread->wait();
}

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
    m_download = new TDMUELiveUpdate(this);
    m_installer = Own(new TDMInstallUpdates(&connection->DB(), connection->GetStationName(), m_window, this));
    m_window->Installer = m_installer;
    m_download->Installer = m_installer;
    m_window->show();
    m_download->StartDownload();
}
