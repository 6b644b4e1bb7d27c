#include "admin/updates/DatenStartTaskServer.h"

#include "admin/TaskServer.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "shell/app/TCTInit.h"

TDMStartTaskServer::TDMStartTaskServer(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMStartTaskServer"));
    // Neither the companion nor the reminder may keep the program from starting. Each has its own
    // guard, so that a task server that fails to start still leaves the reminder running.
    try {
        TaskServer::Start();
    } catch (...) {
    }
    try {
        m_reminder = CreateModuleOfClass(QStringLiteral("TDMTerminReminder"), this);
    } catch (...) {
    }
}

TDMStartTaskServer::~TDMStartTaskServer()
{
    delete m_reminder.data();
}

void RegisterStartTaskServerModule()
{
    RegisterStartupClass(QStringLiteral("TDMStartTaskServer"),
                         [](QObject* owner) -> QObject* { return new TDMStartTaskServer(owner); });
}
