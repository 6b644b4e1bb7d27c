/*
 * Supplies the tariff, difficulty and fuel lists from which a service is picked when many
 * properties are edited at once. The constructor only sets the selects and binds the two
 * additional lists to the inherited read transaction; opening them is left to the dialog.
 */
#include "customers/objects/DatenWZNeueLeistung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"

TDMWZNeueLeistung::TDMWZNeueLeistung(QObject* owner) : TDMWZBasis(owner)
{
    setObjectName(QStringLiteral("DMWZNeueLeistung"));
    TAMaster->SetSelectSQL(QStringLiteral("SELECT TARIFNR, NAME, BRENNSTOFF, JAHRESMODUS FROM TARIF ORDER BY TARIFNR"));
    TAErschwernis = new TZPDataSet(this);
    TAErschwernis->setObjectName(QStringLiteral("TAErschwernis"));
    TAErschwernis->SetSelectSQL(QStringLiteral("SELECT KENNUNG, TEXT FROM ERSCHWERNIS ORDER BY KENNUNG"));
    TAErschwernis->SetTransaction(ReadTrans);
    TABrennstoff = new TZPDataSet(this);
    TABrennstoff->setObjectName(QStringLiteral("TABrennstoff"));
    TABrennstoff->SetSelectSQL(QStringLiteral("SELECT KENNUNG, TEXT FROM BRENNSTOFF ORDER BY KENNUNG"));
    TABrennstoff->SetTransaction(ReadTrans);
}

TDMWZNeueLeistung::~TDMWZNeueLeistung() = default;
