/*
 * Prepares the invoice list from which a bank file is made and links it to the write-back module
 * that writes the file. AfterConstruction adapts the select statement and filters the rows by
 * amount, SetDefaultOrder sorts them by due date, and CreateStore hands the module's own data sets
 * to the store. List and store therefore work on the same data sets.
 */
#include "reports/modules/DatenFRLastschrift.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenExecFRSepaLastschrift.h"

void Bankdatei::RichteListeEin(TDMFRRechnungBasis* Module)
{
    QString sql = Module->TAMaster->SelectSQL();
    // The match is exact, including case and spacing; a statement without this text stays
    // unchanged.
    if (sql.contains(QStringLiteral("R.Extrarechnung)) Schuld"))) {
        sql.replace(QStringLiteral("R.Extrarechnung)) Schuld"), QStringLiteral("NULL)) Schuld"));
        Module->TAMaster->SetSelectSQL(sql);
    }
    Module->TAMaster->OnFilterRecord = [](data::DataSet& ds, bool& accept) { accept = Endbetrag(ds); };
    Module->TAMaster->SetFiltered(true);
}

bool Bankdatei::Endbetrag(data::DataSet& DataSet)
{
    // A missing or null Endbetrag counts as nothing to pay. Negative amounts stay in the list:
    // -12.50 is accepted, 0.00 is not.
    const data::Field* f = DataSet.FindField(QStringLiteral("Endbetrag"));
    return f && !f->IsNull() && f->AsFloat() != 0.0;
}

void Bankdatei::SetzeDefaultOrder(TDMFRRechnungBasis* Module)
{
    Module->ORDMaster->AddOrderField(QStringLiteral("R.FAELLIG"));
    // The ID settles the order of invoices that fall due on the same day.
    Module->ORDMaster->AddOrderField(QStringLiteral("R.ID"));
}

void Bankdatei::Verbinde(TDMExecFRBankdatei* Store, TDMFRRechnungBasis* Module)
{
    Store->ErrorText = QStringLiteral("Sollen die Änderungen gespeichert werden ?");
    Store->SetTAMaster(Module->TAMaster);
    Store->SetTAObjekt(Module->TAObjekt);
    Store->SetTALeistung(Module->TALeistung);
}

// ---------------------------------------------------------------------------------------------------------

TDMFRLastschrift::TDMFRLastschrift(QObject* owner) : TDMFRRechnungChange(owner)
{
    setObjectName(QStringLiteral("DMFRLastschrift"));
}

TDMFRLastschrift::~TDMFRLastschrift() = default;

void TDMFRLastschrift::AfterConstruction()
{
    TDMFRRechnungChange::AfterConstruction();
    Bankdatei::RichteListeEin(this);
    // Takes the place of the handler that RichteListeEin has just set, so it must follow that
    // call. Both apply the same Endbetrag test.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };
}

void TDMFRLastschrift::SetDefaultOrder()
{
    // the invoice order of the base is replaced: the bank takes the invoices by due date
    TDMFR::SetDefaultOrder();
    Bankdatei::SetzeDefaultOrder(this);
}

TDMExecFRStoreDruck* TDMFRLastschrift::CreateStore()
{
    auto* store = CreateDataModule<TDMExecFRSepaLastschrift>(this);
    Bankdatei::Verbinde(store, this);
    return store;
}

void TDMFRLastschrift::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = Bankdatei::Endbetrag(DataSet);
}

TDMExecFRSepaLastschrift* TDMFRLastschrift::GetExecSepaLastschrift() const
{
    return qobject_cast<TDMExecFRSepaLastschrift*>(Store());
}

void TDMFRLastschrift::CreateLastschrift(const QString& FileName, int LfdNr, bool Ueberweisung)
{
    // With a store of another type the cast gives null and no file is made.
    if (TDMExecFRSepaLastschrift* exec = GetExecSepaLastschrift())
        exec->CreateDatei(FileName, LfdNr, Ueberweisung);
}
