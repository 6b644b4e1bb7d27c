/*
 * Logs on before loading the relations, because a relation counts only if its calendar is found.
 */
#include "interfaces/outlook/DatenSyncOutlookManuell.h"

TDMSyncOutlookManuell::TDMSyncOutlookManuell(QObject* owner) : TDMSyncOutlook(owner)
{
    setObjectName(QStringLiteral("DMSyncOutlookManuell"));
}

void TDMSyncOutlookManuell::AfterCreateHook()
{
    TDMSyncOutlook::AfterCreateHook();
    Connect();
    LoadRelations();
}
