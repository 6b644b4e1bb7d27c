#include "admin/DatenDBTaskBase.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "platform/firebird/Database.h"

TDMDBTaskBase::TDMDBTaskBase(QObject* owner) : TSQLTaskModule(owner)
{
    setObjectName(QStringLiteral("DMDBTaskBase"));
    PrepareLogin();
}

void TDMDBTaskBase::PrepareLogin()
{
    // Read here, in the main thread: the worker must not look at the main connection while it runs.
    if (TDMDBConnect* global = TDMDBConnect::Global(); global && !global->DB().params().database.isEmpty())
        SetDatabaseName(global->DB().params().database);
    else
        SetDatabaseName(GetProgramSettingStr(QStringLiteral("DATENBANK")));
}
