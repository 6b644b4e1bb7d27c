/*
 * Keeps the photo window's list of a property's findings and feeds it picture contents in two
 * ways: one at a time through SPGetBlob on BlobTrans, or all together through a blob loader that
 * is made on first use. Opening the master set drives the flow: TAMasterAfterOpen compares the
 * property number with the last one and starts the background load when it changed. LoadFoto
 * refuses to read while that load runs. New contents and new findings go through the findings
 * module, which is reached from the remembered property input module, so those calls do nothing
 * until SetMasterModule has received one.
 */
#include "inspections/findings/DatenFotos.h"

#include "appliances/data/AnlTreeData.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "documents/modules/DatenBlobLoader.h"
#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "inspections/findings/DatenBefund.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"

#include <QFileInfo>
#include <QIODevice>

namespace {

constexpr int kFotosScrollWait = 300;
const QString kFotoKind = QStringLiteral("FOTO");

// The kind is trimmed before comparing, so "FOTO " counts as a photo, but the comparison is
// case-sensitive and "Foto" does not.
bool isFoto(const data::DataSet& ds)
{
    return NamedText(ds, "ART").trimmed() == kFotoKind;
}

} // namespace

// An inactive set is left alone and Step is not called. Step works on the current row and must not
// move the cursor, since the loop advances from wherever Step leaves it.
void ForEachUnfilteredRecord(data::DataSet& DataSet, const std::function<void()>& Step)
{
    if (!DataSet.Active()) return;
    DataSet.DisableControls();
    const bool filtered = DataSet.Filtered();
    // Taken while the filter is still as the caller set it, because the walk moves the cursor. The
    // return to it comes after the filter is on again, and is skipped when the bookmark is no
    // longer valid.
    const auto mark = DataSet.GetBookmark();
    try {
        if (filtered) DataSet.SetFiltered(false);
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
            Step();
        if (filtered) DataSet.SetFiltered(true);
        if (DataSet.BookmarkValid(mark)) DataSet.GotoBookmark(mark);
    } catch (...) {
        DataSet.EnableControls();
        throw;
    }
    DataSet.EnableControls();
}

TDMFotos::TDMFotos(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMFotos"));
    const QString select = BefundListSelect();
    TAMaster->SetSelectSQL(select +
                           QStringLiteral("WHERE B.Objekt=:Nummer ORDER BY B.Datum DESC, B.ID DESC"));
    TAMaster->SetRefreshSQL(select + QStringLiteral("WHERE B.ID = :ID"));
    // Only these two columns are written back, so a change to another field of a row would not
    // reach the table through this list.
    TAMaster->SetUpdateSQL(
        QStringLiteral("UPDATE BEFUND SET REFERENZID = :REFERENZID, NOTIZ = :NOTIZ WHERE ID = :OLD_ID"));
    TAMaster->SetMasterScrollDelay(kFotosScrollWait);
    TAMaster->AfterOpen = [this](data::DataSet& ds) { TAMasterAfterOpen(ds); };

    BlobTrans = new TZPTransaction(this);
    BlobTrans->setObjectName(QStringLiteral("BlobTrans"));
    SPGetBlob = new TZPDataSet(this);
    SPGetBlob->setObjectName(QStringLiteral("SPGetBlob"));
    SPGetBlob->SetSelectSQL(QStringLiteral(
        "SELECT ID, DATA, STEUER, ARCHIVDBID, ERRCODE FROM BLOB_GET_DATEN(:BLOBID, :ARCHIVID)"));
}

TDMFotos::~TDMFotos()
{
    // the loader's thread must not report into a module that is half gone
    if (m_loader) m_loader->OnLoaded = nullptr;
}

void TDMFotos::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    SPGetBlob->SetTransaction(BlobTrans);
}

void TDMFotos::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    // the contents are read on their own transaction, so that a long read never holds the list's
    SPGetBlob->SetTransaction(BlobTrans);
}

void TDMFotos::GetNewNummer(QVariant& Nummer)
{
    // the window never inserts findings
    Nummer = QVariant();
}

void TDMFotos::SetMasterModule(TDMModuleVater* Module)
{
    TDMVaterMaster::SetMasterModule(Module);
    // A master of another type leaves the remembered input module as it is.
    if (auto* eingabe = qobject_cast<TDMObjektEingabe*>(Module)) m_eingabe = eingabe;
}

// The master record's NUMMER wins; without an open master that has this field, the number the list
// was last opened with is used.
QVariant TDMFotos::objektNummer() const
{
    if (data::DataSet* master = MSMaster->DataSet())
        if (master->Active() && master->FindField(QStringLiteral("NUMMER")))
            return NamedValue(master, "NUMMER");
    return TAMaster->ParamByName(QStringLiteral("NUMMER")).AsVariant();
}

// Reopening the list for the same property does not load its photos again. The number is noted
// even while automatic loading is off.
void TDMFotos::TAMasterAfterOpen(data::DataSet& DataSet)
{
    TDMVaterMaster::TAMasterAfterOpen(DataSet);
    if (OnMasterDataChange) OnMasterDataChange(DataSet);
    const QVariant nummer = objektNummer();
    if (m_autoLoad && !nummer.isNull() && nummer != m_lastObjekt) LoadFotos();
    m_lastObjekt = nummer;
}

void TDMFotos::SetAutoLoad(bool Value)
{
    const bool switchedOn = Value && !m_autoLoad;
    m_autoLoad = Value;
    // Only the change from off to on loads at once; setting true a second time does nothing more.
    if (switchedOn) LoadFotos();
}

TDMBlobLoader* TDMFotos::Loader()
{
    if (!m_loader) {
        m_loader = new TDMBlobLoader(this);
        // OnFotosLoaded is looked up when the load ends, so the window may set or replace it after
        // the loader was made.
        m_loader->OnLoaded = [this](QObject* sender) {
            if (OnFotosLoaded) OnFotosLoaded(sender);
        };
    }
    return m_loader;
}

bool TDMFotos::Loading() const
{
    return m_loader && m_loader->Running();
}

void TDMFotos::LoadFotos()
{
    TDMBlobLoader* loader = Loader();
    // The loader has to be free before records are added; if it cannot be cancelled, nothing is
    // queued and OnFotosLoaded is not called from here.
    if (!loader->Cancel()) return;
    int count = 0;
    ForEachUnfilteredRecord(*TAMaster, [&] {
        if (isFoto(*TAMaster) && loader->AddRecord(*TAMaster)) ++count;
    });
    // With nothing to load the loader is not started, so the end is reported here, before
    // LoadFotos returns.
    if (count == 0) {
        if (OnFotosLoaded) OnFotosLoaded(this);
        return;
    }
    loader->Start(RequestThumbnails);
}

bool TDMFotos::LoadFoto(QIODevice* Stream, bool WithoutArchive)
{
    if (!Stream || Loading() || !TAMaster->Active() || TAMaster->IsEmpty()) return false;
    const int id = NamedValue(TAMaster, "ID").toInt();
    bool found = false;
    try {
        if (!BlobTrans->Active()) BlobTrans->StartTransaction();
        SPGetBlob->Close();
        SPGetBlob->ParamByName(QStringLiteral("BLOBID")).SetAsInteger(id);
        const QVariant archiv = NamedValue(TAMaster, "ARCHIVID");
        // A null archive number is passed when the caller wants none or the row has none.
        SPGetBlob->ParamByName(QStringLiteral("ARCHIVID"))
            .SetValue(WithoutArchive || archiv.isNull() ? QVariant() : QVariant(archiv.toInt()));
        SPGetBlob->Open();
        const QVariant rowID = NamedValue(SPGetBlob, "ID");
        // The row must carry the requested ID; otherwise the stream stays untouched and the result
        // is false.
        if (!SPGetBlob->IsEmpty() && !rowID.isNull() && rowID.toInt() == id) {
            Stream->write(NamedValue(SPGetBlob, "DATA").toByteArray());
            Stream->seek(0);
            found = true;
        }
        SPGetBlob->Close();
    } catch (...) {
        // a read only: ending the transaction loses nothing, and the next read starts afresh
        if (BlobTrans->Active()) BlobTrans->Commit();
        throw;
    }
    if (BlobTrans->Active()) BlobTrans->Commit();
    return found;
}

TDMObjektEingabe* TDMFotos::EingabeModule() const
{
    return qobject_cast<TDMObjektEingabe*>(m_eingabe.data());
}

TDMBefund* TDMFotos::BefundModule() const
{
    TDMObjektEingabe* eingabe = EingabeModule();
    return eingabe ? qobject_cast<TDMBefund*>(eingabe->GetBefund()) : nullptr;
}

void TDMFotos::StoreFoto(int ID, QIODevice* Stream)
{
    TDMBefund* befund = BefundModule();
    if (!befund || !Stream) return;
    // The qualified call bypasses TDMBefund's own GetBlobdata, which returns the module itself as
    // an IBlobdata.
    befund->TDMBlobBasis::GetBlobdata()->StoreStreamForID(ID, Stream);
    SetModified(true);
}

// The row is posted first because the content is stored under its ID. This list is reopened
// afterwards, as the row was added through the findings module's set and not through this one.
int TDMFotos::AddFinding(const QString& Name, const QString& Art, QIODevice* Stream, const QString& FileName)
{
    TDMBefund* befund = BefundModule();
    if (!befund) return 0;
    befund->OpenMaster();
    data::DataSet* list = befund->TAMaster;
    list->Append();
    // the property of this list, whatever the findings module's own master shows
    const QVariant objekt = MSMaster->DataSet() && MSMaster->DataSet()->Active()
                                ? NamedValue(MSMaster->DataSet(), "NUMMER")
                                : QVariant();
    if (!objekt.isNull()) SetNamed(list, "OBJEKT", objekt);
    SetNamed(list, "NAME", Name.left(255));
    SetNamed(list, "ART", Art);
    SetNamed(list, "NR", LastFindingNumber());
    SetNamed(list, "JAHR", ReadOptionInt(1));
    // Only the name is kept, without its folder: "C:/bilder/a.jpg" becomes "a.jpg".
    if (!FileName.isEmpty()) SetNamed(list, "DATEINAME", QFileInfo(FileName).fileName());
    list->Post();
    const int id = NamedValue(list, "ID").toInt();
    befund->TDMBlobBasis::GetBlobdata()->StoreFile(id, NamedText(list, "OBJEKT"), Stream, FileName);
    SetModified(true);
    TAMaster->Close();
    TAMaster->Open();
    LocateID(id);
    return id;
}

// Turning the filter on leaves the list on its first row, not on the former one, and the IDs are
// in list order. Turning it off empties them.
void TDMFotos::SetFilterFotos(bool Value)
{
    TAMaster->SetFiltered(false);
    TAMaster->SetFiltered(Value);
    m_filteredIDs.clear();
    if (!Value || !TAMaster->Active()) return;
    TAMaster->DisableControls();
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
        m_filteredIDs << NamedValue(TAMaster, "ID").toInt();
    TAMaster->First();
    TAMaster->EnableControls();
}

bool TDMFotos::LocateID(const QVariant& ID)
{
    return TAMaster->Active() && TAMaster->Locate(QStringLiteral("ID"), ID);
}

// Moves the findings module's own cursor to the current row's ID, since its methods work on the
// row that module stands on.
TDMBefund* TDMFotos::locatedBefund()
{
    TDMBefund* befund = BefundModule();
    if (!befund || !TAMaster->Active() || TAMaster->IsEmpty()) return nullptr;
    befund->OpenMaster();
    if (!befund->TAMaster->Locate(QStringLiteral("ID"), NamedValue(TAMaster, "ID"))) return nullptr;
    return befund;
}

void TDMFotos::OpenBefund()
{
    if (TDMBefund* befund = locatedBefund()) befund->OpenBefund();
}

void TDMFotos::RequestBefund()
{
    if (TDMBefund* befund = locatedBefund()) befund->RequestFromDevice();
}

void TDMFotos::SuspendLoader()
{
    if (m_loader) m_loader->Suspend();
}

void TDMFotos::AssignToExplorerRecord()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    const TAnlTreeData& tree = CurrentAnlTreeData();
    // An ID of 0 or an empty property means there is no record to assign. The property numbers are
    // compared as text.
    if (tree.ID == 0 || tree.Objekt.toString().isEmpty() ||
        tree.Objekt.toString() != NamedText(TAMaster, "OBJEKT"))
        return;
    TAMaster->Edit();
    SetNamed(TAMaster, "REFERENZID", tree.ID);
    TAMaster->Post();
}
