#include "reports/modules/DatenExecFRStoreListe.h"

#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenMahnung.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "platform/firebird/FibDataSet.h"

#include <stdexcept>

namespace {

int rowInteger(data::DataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name))->AsInteger();
}

QString rowText(data::DataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name))->AsString();
}

} // namespace

// Takes the current row out of the list only; the cursor then stands on the next row, or past the end
// when the row was the last one (so that a loop does not take the row before it a second time).
void RemoveFromList(data::DataSet* DataSet)
{
    const bool last = DataSet->RecNo() >= DataSet->RecordCount();
    auto* fib = dynamic_cast<fb::FibDataSet*>(DataSet);
    const bool cached = fib && fib->CachedUpdates();
    if (fib) fib->SetCachedUpdates(true);
    try {
        DataSet->Delete();
    } catch (...) {
        if (fib) fib->SetCachedUpdates(cached);
        throw;
    }
    if (fib) fib->SetCachedUpdates(cached);
    if (last && !DataSet->IsEmpty()) DataSet->Next();
}

// --- TDMExecFRStoreRechnung

TDMExecFRStoreRechnung::TDMExecFRStoreRechnung(QObject* owner) : TDMExecFRStoreDruck(owner)
{
    setObjectName(QStringLiteral("DMExecFRStoreRechnung"));
    m_exec = new TDMExecRechnung(this);
    m_exec->AfterConstruction();
    m_exec->SetTransaction(Transaction());
}

TDMExecFRStoreRechnung::~TDMExecFRStoreRechnung()
{
    delete m_exec;
    m_exec = nullptr;
}

void TDMExecFRStoreRechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMExecFRStoreDruck::ApplyTransaction(Transaction);
    if (m_exec) m_exec->SetTransaction(Transaction);
}

bool TDMExecFRStoreRechnung::StoreRow(data::DataSet* DataSet, int Kind)
{
    const int id = rowInteger(DataSet, "ID");
    if (Kind & 2) m_exec->ExecRechnungStornieren(id, QString(), ProgramNow());
    if (Kind & 1) StoreRecord(id, DataSet->FieldByName(QStringLiteral("SALDO"))->AsFloat());
    if (Kind & 4) m_exec->ExecRechnungUebernehmen(id);
    if (Kind & 8) m_exec->DeleteRechnung(id);
    return true;
}

// --- TDMExecFRStoreMahnung

TDMExecFRStoreMahnung::TDMExecFRStoreMahnung(QObject* owner) : TDMExecFRStoreDruck(owner)
{
    setObjectName(QStringLiteral("DMExecFRStoreMahnung"));
}

TDMExecFRStoreMahnung::~TDMExecFRStoreMahnung()
{
    delete m_mahnung;
    m_mahnung = nullptr;
}

TDMMahnung* TDMExecFRStoreMahnung::Mahnung()
{
    if (!m_mahnung) {
        m_mahnung = new TDMMahnung(this);
        m_mahnung->AfterConstruction();
        m_mahnung->SetTransaction(Transaction());
        m_mahnung->SetReadTransaction(ReadTransaction() ? ReadTransaction() : Transaction());
    }
    return m_mahnung;
}

void TDMExecFRStoreMahnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMExecFRStoreDruck::ApplyTransaction(Transaction);
    if (m_mahnung) m_mahnung->SetTransaction(Transaction);
}

bool TDMExecFRStoreMahnung::StoreRow(data::DataSet* DataSet, int Kind)
{
    if (Kind & 8) {
        // The dunning module commits the deletion itself; the row then only leaves the list.
        if (Mahnung()->DeleteMahnungRechnungen(rowInteger(DataSet, "MID"))) {
            RemoveFromList(DataSet);
            return false;
        }
    }
    if (Kind & 16) {
        // What is open of the invoice: its account's balance, or the whole amount while nothing is booked
        // on it yet (the account's balance of an invoice not taken over reads 0).
        const data::Field* offen = DataSet->FindField(QStringLiteral("RK_OFFEN"));
        if (!offen) offen = DataSet->FieldByName(QStringLiteral("RK_SALDO"));
        if (!Mahnung()->CreateMahnung(rowInteger(DataSet, "ID"), rowInteger(DataSet, "FIRMA"), false, false,
                                      offen->AsCurrency(), rowText(DataSet, "RECHNUNGART"),
                                      DataSet->FieldByName(QStringLiteral("FAELLIG"))->AsDateTime().date())) {
            // A refused or cancelled question ends the run quietly; a dunning the database refused after
            // the question was answered is a failure of the run, which says so with its own text.
            if (Mahnung()->Bestaetigt()) throw std::runtime_error("dunning refused by the database");
            throw data::EAbort();
        }
    }
    if (Kind & 32) Mahnung()->ClearMahnsperre(rowText(DataSet, "KUNDE"));
    if (Kind & 64) Mahnung()->SetDiesmalNicht(rowText(DataSet, "KUNDE"));
    EndTransaction(true, true);
    return true;
}
