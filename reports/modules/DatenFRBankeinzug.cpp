/*
 * Prepares the invoice rows of a bank collection run and leaves the file itself to the store
 * module made in CreateStore. List setup, default order, amount test and store wiring come from
 * the shared Bankdatei helpers.
 */
#include "reports/modules/DatenFRBankeinzug.h"

#include "foundation/data/ZPDataSet.h"
#include "reports/modules/DatenExecFRBankeinzug.h"
#include "reports/modules/DatenFRLastschrift.h"

TDMFRBankeinzug::TDMFRBankeinzug(QObject* owner) : TDMFRRechnungChange(owner)
{
    setObjectName(QStringLiteral("DMFRBankeinzug"));
}

TDMFRBankeinzug::~TDMFRBankeinzug() = default;

void TDMFRBankeinzug::AfterConstruction()
{
    TDMFRRechnungChange::AfterConstruction();
    Bankdatei::RichteListeEin(this);
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };
}

void TDMFRBankeinzug::SetDefaultOrder()
{
    // The call names TDMFR, so an order set by the direct base TDMFRRechnungChange is not run
    // here.
    TDMFR::SetDefaultOrder();
    Bankdatei::SetzeDefaultOrder(this);
}

TDMExecFRStoreDruck* TDMFRBankeinzug::CreateStore()
{
    auto* store = CreateDataModule<TDMExecFRBankeinzug>(this);
    Bankdatei::Verbinde(store, this);
    return store;
}

void TDMFRBankeinzug::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = Bankdatei::Endbetrag(DataSet);
}

TDMExecFRBankeinzug* TDMFRBankeinzug::GetExecBankeinzug() const
{
    return qobject_cast<TDMExecFRBankeinzug*>(Store());
}

void TDMFRBankeinzug::CreateBankeinzug(const QString& FileName, int LfdNr, bool Ueberweisung)
{
    // The cast gives null without a store of this type; the call then ends without a file.
    if (TDMExecFRBankeinzug* exec = GetExecBankeinzug()) exec->CreateDatei(FileName, LfdNr, Ueberweisung);
}
