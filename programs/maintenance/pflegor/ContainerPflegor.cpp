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
    m_module = Own(new TDMBackupRestore());
}

void TCTPflegor::CreateForms()
{
    m_memo = Own(new TFOMemo());
    m_window = Own(new TFODatenbankWartung(m_module, m_memo));
    m_iniFound = m_window->FormCreate(GetIniFilePath());
}
