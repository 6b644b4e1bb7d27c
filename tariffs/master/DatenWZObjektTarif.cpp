/*
 * Adds to the inherited property lookups a list of tariffs marked for services with Jahresmodus 0,
 * read in the inherited read transaction and opened right after those lookups.
 */
#include "tariffs/master/DatenWZObjektTarif.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"

TDMWZObjektTarif::TDMWZObjektTarif(QObject* owner) : TDMWZObjekt(owner)
{
    setObjectName(QStringLiteral("DMWZObjektTarif"));
    TATarif = new TZPDataSet(this);
    TATarif->setObjectName(QStringLiteral("TATarif"));
    TATarif->SetSelectSQL(
        QStringLiteral("SELECT Tarifnr, Name FROM Tarif WHERE FuerLeistung='J' AND Jahresmodus=0"));
    TATarif->SetTransaction(ReadTrans);
}

TDMWZObjektTarif::~TDMWZObjektTarif() = default;

void TDMWZObjektTarif::OpenMaster()
{
    TDMWZObjekt::OpenMaster();
    TATarif->Open();
}
