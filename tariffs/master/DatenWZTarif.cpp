/*
 * Supplies two datasets: a master list whose SQL depends on a kind number, and the price classes,
 * whose query is fixed in the constructor. PrepareMaster sets and opens the master list itself,
 * while OpenMaster adds the price classes to whatever the base class opens.
 */
#include "tariffs/master/DatenWZTarif.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"

TDMWZTarif::TDMWZTarif(QObject* owner) : TDMWZBasis(owner)
{
    setObjectName(QStringLiteral("DMWZTarif"));
    TAPreisklasse = new TZPDataSet(this);
    TAPreisklasse->setObjectName(QStringLiteral("TAPreisklasse"));
    TAPreisklasse->SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM PREISKLASSE ORDER BY ID"));
    TAPreisklasse->SetTransaction(ReadTrans);
}

TDMWZTarif::~TDMWZTarif() = default;

void TDMWZTarif::PrepareMaster(int Kind)
{
    TDMWZBasis::PrepareMaster(Kind);
    // Closed before the SQL is replaced, so that a change from kind 1 to kind 2 reopens the list
    // with group texts.
    TAMaster->Close();
    switch (Kind) {
    case 1:
        TAMaster->SetSelectSQL(QStringLiteral("SELECT TarifNr FROM Tarif ORDER BY Tarifnr"));
        break;
    case 2:
        TAMaster->SetSelectSQL(QStringLiteral("SELECT DISTINCT GRUPPENTEXT FROM Tarif ORDER BY GRUPPENTEXT"));
        break;
    case 3:
        TAMaster->SetSelectSQL(QStringLiteral("SELECT DISTINCT Kategorie FROM Tarif ORDER BY Kategorie"));
        break;
    default:
        // A kind without a list must not leave the previous kind's values on offer.
        TAMaster->SetSelectSQL(QString());
        return;
    }
    TAMaster->Open();
}

void TDMWZTarif::OpenMaster()
{
    TDMWZBasis::OpenMaster();
    TAPreisklasse->Open();
}
