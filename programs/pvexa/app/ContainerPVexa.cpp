/*
 * Starts the synchronisation program step by step: Start takes the named mutex, creates the
 * modules, and opens the window only if CanCreateForms allows it. The mutex outlives Start, so the
 * caller gives it back with ReleaseMutex after the message loop.
 */
#include "programs/pvexa/app/ContainerPVexa.h"

#include "foundation/modules/TDMErrorHandling.h"
#include "platform/ipc/NamedMutex.h"
#include "programs/pvexa/app/DatenDBRuvexaAdmin.h"
#include "programs/pvexa/windows/FormSyncPVexa.h"
#include "shell/core/TMMRuvexa.h"

// mid(1) drops the program's own path, so the window receives only the real arguments.
TCTPVexa::TCTPVexa(QObject* owner, const QStringList& arguments)
    : TCTBasis(owner, arguments), m_arguments(arguments.mid(1))
{
    setObjectName(QStringLiteral("CTPVexa"));
}

TCTPVexa::~TCTPVexa()
{
    // the window uses the modules: it goes first
    delete m_window;
}

void TCTPVexa::CreateModules()
{
    Own(new TMMRuvexa(this));
    Own(new TDMErrorHandling(this));
    auto* connection = Own(new TDMDBRuvexaAdmin(this));
    connection->AfterConstruction();
}

void TCTPVexa::CreateForms()
{
    m_window = new TFOSyncPVexa;
    m_window->Arguments = m_arguments;
    m_window->show();
}

bool TCTPVexa::Start()
{
    m_mutex = std::make_unique<NamedMutex>(GetMutexName());
    if (!m_mutex->isHeld()) {
        // Start also returns false when CanCreateForms refuses; only m_another tells the caller
        // which case it was.
        m_mutex.reset();
        m_another = true;
        return false;
    }
    CreateModules();
    if (!CanCreateForms()) return false;
    CreateForms();
    return true;
}

void TCTPVexa::ReleaseMutex()
{
    m_mutex.reset();
}
