/*
 * Fills the inherited TAMaster with a name and address list from KEHROBJEKTE, sorted by NUMMER,
 * and runs it on a read transaction created here.
 */
#include "customers/objects/DatenChangeObjekt.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"

TDMChangeObjekt::TDMChangeObjekt(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMChangeObjekt"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    SetReadTransaction(ReadTrans);
    TAMaster->SetTransaction(ReadTrans);
    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT ID, NUMMER, ANREDE, U_STR2SUCHNAME(TITEL, VORNAME, NAME1) AS SUCHNAME, TITEL, NAME1, NAME2, NAME3, "
        "U_STR2ADRESSE(STRASSE, HNR, HNRTXT) AS ADRESSE, STRASSE, HNR, HNRTXT, PLZ, ORT FROM KEHROBJEKTE ORDER BY "
        "NUMMER"));
}

TDMChangeObjekt::~TDMChangeObjekt() = default;

void TDMChangeObjekt::GetNewNummer(QVariant& Nummer)
{
    // Whatever number the caller passed in is wiped, so none is proposed.
    Nummer.clear();
}
