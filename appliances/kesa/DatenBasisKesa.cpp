/*
 * Serves the product catalogue as two linked data sets, makers in TAMaster and their types in
 * TAType, both read in one transaction. Search texts are kept in members that the filter callbacks
 * read for each record, so a new text takes effect only after a refilter. Lookups by ID clear both
 * filters first, then position the maker and after it the type.
 */
#include "appliances/kesa/DatenBasisKesa.h"

#include "appliances/kesa/KesaProdukte.h"
#include "appliances/kesa/KesaSync.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

namespace {

constexpr int kOptionKesaLastSync = 270;

void refilterKesa(data::DataSet* DataSet)
{
    // Switching the filter off and on makes the data set judge its records again; the changed text
    // alone would not be noticed.
    DataSet->SetFiltered(false);
    DataSet->SetFiltered(true);
}

QString kesaFieldText(data::DataSet* DataSet, const QString& Name)
{
    // A missing field counts as empty text, so the filters and typField cope with queries that
    // lack a column.
    data::Field* field = DataSet->FindField(Name);
    return field ? field->AsString() : QString();
}

} // namespace

TDMBasisKesa::TDMBasisKesa(const QString& MakerSQL, const QString& TypeSQL, QObject* owner) : TDMVaterMaster(owner)
{
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    TAMaster->SetSelectSQL(MakerSQL);
    TAMaster->SetTransaction(ReadTrans);
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        accept = KesaHerstellerPasst(m_herstellerFilter, kesaFieldText(&ds, QStringLiteral("KURZBEZEICHNUNG")));
    };
    TAMaster->SetFiltered(true);

    TAType = new TZPDataSet(this);
    TAType->setObjectName(QStringLiteral("TAType"));
    TAType->SetSelectSQL(TypeSQL);
    TAType->SetTransaction(ReadTrans);
    // The maker's data source makes TAType the detail set, so it depends on the maker TAMaster
    // stands on.
    TAType->SetDataSource(SRMaster);
    TAType->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        accept = KesaTypPasst(m_typFilter, kesaFieldText(&ds, QStringLiteral("BEZEICHNUNG")));
    };
    TAType->SetFiltered(true);
    // the catalogue's numbers are powers, temperatures and sizes, not the money the program's float
    // fields show by default
    TAType->AfterOpen = [](data::DataSet& ds) {
        for (data::Field* field : ds.Fields())
            if (auto* number = dynamic_cast<data::FloatField*>(field)) number->SetCurrency(false);
    };
}

void TDMBasisKesa::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    try {
        // A failed check must not stop the module from being built; m_syncStarted then keeps its
        // earlier value.
        m_syncStarted = RunSyncCheck();
    } catch (const std::exception&) {
        // The pickers work with the data they have.
    }
}

bool TDMBasisKesa::RunSyncCheck()
{
    return CheckKesaSync(GetOptionValue(kOptionKesaLastSync), GetConfigName());
}

void TDMBasisKesa::ResetFilters()
{
    m_herstellerFilter.clear();
    m_typFilter.clear();
    refilterKesa(TAMaster);
    refilterKesa(TAType);
}

void TDMBasisKesa::SetHerstellerFilter(const QString& Text)
{
    // Opened before the filter is renewed, so there are records to judge. The text is upper-cased
    // here, once, and not per record.
    TAMaster->Open();
    m_herstellerFilter = Text.toUpper();
    refilterKesa(TAMaster);
}

void TDMBasisKesa::SetTypFilter(const QString& Text)
{
    TAType->Open();
    m_typFilter = KesaTypFilter(Text);
    refilterKesa(TAType);
}

QString TDMBasisKesa::typField(const QVariant& HerstellerId, const QVariant& TypId, const QString& Field)
{
    // A search text still in force could hide the wanted maker or type from Locate. The user's
    // filters are therefore gone after any such lookup.
    ResetFilters();
    TAMaster->Open();
    // The maker has to be found first, because TAType follows its row. An unknown maker or type
    // gives an empty string.
    if (!TAMaster->Locate(QStringLiteral("ID"), HerstellerId)) return QString();
    TAType->Open();
    if (!TAType->Locate(QStringLiteral("ID"), TypId)) return QString();
    return kesaFieldText(TAType, Field);
}

QString TDMBasisKesa::GetTypBezeichnung(const QVariant& HerstellerId, const QVariant& TypId)
{
    return typField(HerstellerId, TypId, QStringLiteral("BEZEICHNUNG"));
}

QString TDMBasisKesa::GetTypData(const QVariant& HerstellerId, const QVariant& TypId)
{
    return typField(HerstellerId, TypId, QStringLiteral("DATA"));
}

void TDMBasisKesa::ApplyProduct(data::DataSet* Record)
{
    // CopyProduct fills the fields between Edit and Post, so the record is in edit state while it
    // writes and is stored in one go.
    Record->Edit();
    CopyProduct(Record);
    Record->Post();
}

void KesaSetField(data::DataSet* Record, const QString& Name, const QVariant& Value)
{
    Record->FieldByName(Name)->SetValue(Value);
}
