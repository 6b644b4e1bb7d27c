#include "programs/maintenance/pflegor/ContainerPflegor.h"

#include "admin/DatenBackupRestore.h"
#include "programs/maintenance/pflegor/FormDatenbankWartung.h"
#include "programs/maintenance/pflegor/FormMemo.h"
#include "shell/core/ApplicationPaths.h"

TCTPflegor::TCTPflegor(const QString& configName, QObject* owner) : TCTInit(owner)
{
    setObjectName(QStringLiteral("CTPflegor"));
    SetConfigName(configName.trimmed());
}

TCTPflegor::~TCTPflegor() = default;

void TCTPflegor::CreateModules()
{
    if (!m_module) m_module = Own(new TDMBackupRestore());
}

void TCTPflegor::CreateForms()
{
    // Without a lock name the start runs no module phase: the window's module is made here.
    CreateModules();
    m_memo = Own(new TFOMemo());
    m_window = Own(new TFODatenbankWartung(m_module, m_memo));
    m_iniFound = m_window->FormCreate(GetIniFilePath());
}
