/*
 * Ties a data module to the program's message handler through a message source it owns. Changes
 * are announced as MSG_MODIFIED with 1 or 0, the VAT percent comes from the installation, and the
 * location of a data set is answered with empty texts.
 */
#include "foundation/TDMVater.h"

#include "foundation/ConnectionGlobals.h"
#include "foundation/MessageIds.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TZPMessageHandler.h"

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
    WindowKind.clear();
    PageName.clear();
}
