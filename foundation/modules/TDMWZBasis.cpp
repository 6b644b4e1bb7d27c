#include "foundation/modules/TDMWZBasis.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"

TDMWZBasis::TDMWZBasis(QObject* owner) : TDMFIBVater(owner)
{
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    TAMaster->SetCachedUpdates(true);
    TAMaster->SetTransaction(ReadTrans);
}

TDMWZBasis::~TDMWZBasis()
{
    if (!ReadTrans->Active()) return;
    try {
        ReadTrans->Commit();
    } catch (const std::exception&) {
        // Only read in it; a transaction that cannot end is rolled back by the server.
    }
}

void TDMWZBasis::OpenMaster()
{
    if (!TAMaster->SelectSQL().trimmed().isEmpty()) TAMaster->Open();
}

void TDMWZBasis::PrepareMaster(int) {}
