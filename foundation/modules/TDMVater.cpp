/*
 * Ties a database module to the message bus: the constructor hangs its source on the program
 * handler, and changes go out with the module as sender.
 */
#include "foundation/modules/TDMVater.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"

TDMVater::TDMVater(QObject* owner) : TDMFIBVater(owner)
{
    ZPSoruce = new TZPMessageSource(this, ProgramMessageHandler());
    ZPSoruce->setObjectName(QStringLiteral("ZPSoruce"));
}

TDMVater::~TDMVater() = default;

void TDMVater::NotifyModified(bool Value)
{
    SendProgramMessage(MSG_MODIFIED, Value ? 1 : 0, this);
}

void TDMVater::OnGetUstProz(double& Value)
{
    Value = GetInstallationUstProz();
}

void TDMVater::GetDataSetLocation(data::DataSet*, QString& WindowKind, QString& PageName)
{
    // Both texts are emptied, so nothing the caller left in them passes for a location.
    WindowKind.clear();
    PageName.clear();
}
