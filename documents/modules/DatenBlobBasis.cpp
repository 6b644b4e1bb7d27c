/*
 * Keeps the records of the BEFUND table and ties each to a document in a store module that is
 * created on first use. PrepareTempFile sets up a working file name, and SaveAsFinding asks for a
 * title, posts the record, hands the file to the store and then writes back the name the store
 * used. ReservedID links these steps: the insert handler uses it as the key and GetTempFileName
 * builds the name from it. Deleting a record also deletes its document, and GetObjektDir finds the
 * folder in which an object's files are kept.
 */
#include "documents/modules/DatenBlobBasis.h"

#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/firebird/SqlVar.h"
#include "shell/windows/MessageSpeichern.h"

#include "components/edits/ZPEditComponents.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One value for the whole process, shared by all instances and Null until it is set. SaveAsFinding
// writes it to NR.
QVariant& lastFindingNumber()
{
    static QVariant number;
    return number;
}

// An empty folder stays empty; adding the slash would turn a missing setting into the root
// directory.
QString withSeparator(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// Tells SaveAsFinding and UpdateDateiname whether a record is already open for writing, so they do
// not start a second edit or append over it.
bool editing(const data::DataSet* ds)
{
    return ds && ds->Active() &&
           (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// Both the DATUM of a new record and the duplicate check in AskFindingName take their day from
// here, so the two agree.
QDate today()
{
    return ProgramNow().date();
}

} // namespace

QVariant LastFindingNumber()
{
    return lastFindingNumber();
}

void SetLastFindingNumber(const QVariant& Number)
{
    lastFindingNumber() = Number;
}

TDMBlobBasis::TDMBlobBasis(QObject* owner) : TDMMaster(owner)
{
    setObjectName(QStringLiteral("DMBlobBasis"));
    TAMaster->SetSelectSQL(QStringLiteral("SELECT B.* FROM Befund B"));
    TAMaster->SetRefreshSQL(QStringLiteral("SELECT B.* FROM Befund B WHERE B.ID = :ID"));
    // DATEINAME as well: the file name a document was handed out under is written after the record is posted
    // (UpdateDateiname) and would otherwise be lost.
    TAMaster->SetInsertSQL(
        QStringLiteral("INSERT INTO BEFUND (ID, OBJEKT, NAME, ART, DATUM, INHALT, NR, "
                       "JAHR, REFERENZID, DATEINAME) VALUES (:ID, :OBJEKT, "
                       ":NAME, :ART, :DATUM, :INHALT, :NR, :JAHR, :REFERENZID, :DATEINAME)"));
    // SET may change the ID, so the row is looked up by :OLD_ID, the key it had before the edit.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE BEFUND SET ID = :ID, OBJEKT = :OBJEKT, NAME = :NAME, ART = :ART, DATUM = :DATUM, INHALT = "
        ":INHALT, NR = :NR, JAHR = :JAHR, REFERENZID = :REFERENZID, DATEINAME = :DATEINAME WHERE ID = "
        ":OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM BEFUND WHERE ID = :OLD_ID"));
    // The insert handler gives the key: a prepared document's reserved ID, else one from Get_ID.
    TAMaster->SetAutoUpdateOptions({});
    TAMaster->AfterInsert = [this](data::DataSet& ds) { TAMasterAfterInsert(ds); };
    TAMaster->BeforeDelete = [this](data::DataSet& ds) { TAMasterBeforeDelete(ds); };

    // The left join keeps a Befundfeld row without any Eingabe; its ID and WERT are then Null.
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT E.ID, E.Wert, Befundfeld.ID Typ, Befundfeld.Feldname FROM "
                                           "Befundfeld LEFT JOIN Eingabe E ON Befundfeld.ID=E.Typ"));
    TAEingabe->SetRefreshSQL(
        QStringLiteral("SELECT E.ID, E.Wert, Befundfeld.ID Typ, Befundfeld.Feldname FROM "
                       "Befundfeld LEFT JOIN Eingabe E ON Befundfeld.ID=E.Typ WHERE E.ID = :ID"));
    FLTEingabe = new TZPFilter(this);
    FLTEingabe->setObjectName(QStringLiteral("FLTEingabe"));
    FLTEingabe->SetExecuteLocal(false);
    FLTEingabe->SetDataSet(TAEingabe);

    TAFix = new TZPDataSet(this);
    TAFix->setObjectName(QStringLiteral("TAFix"));
    // Both ends count, so types 4 to 10 are read. The refresh goes by ID alone and does not repeat
    // the range.
    TAFix->SetSelectSQL(QStringLiteral("SELECT * FROM Eingabe WHERE (Typ>=4 and Typ<=10)"));
    TAFix->SetRefreshSQL(QStringLiteral("SELECT * FROM Eingabe WHERE ID = :ID"));
    TAFix->SetInsertSQL(QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, :TYP)"));
    TAFix->SetUpdateSQL(QStringLiteral("UPDATE EINGABE SET WERT = :WERT, TYP = :TYP WHERE ID = :OLD_ID"));
    TAFix->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID = :OLD_ID"));
    BindStateChange(TAFix);

    SPGetObjektID = new TZPQuery(this);
    SPGetObjektID->setObjectName(QStringLiteral("SPGetObjektID"));
    SPGetObjektID->SetSQL(QStringLiteral("SELECT ID FROM Objekt WHERE Nummer=:Objekt"));
    SPCreateSubDir = new TZPQuery(this);
    SPCreateSubDir->setObjectName(QStringLiteral("SPCreateSubDir"));
    SPCreateSubDir->SetSQL(
        QStringLiteral("UPDATE Objekt SET SUBDIR=:SUBDIR, SubDirCreated='J' WHERE Nummer=:Objekt;"));
}

TDMBlobBasis::~TDMBlobBasis() = default;

void TDMBlobBasis::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// The store is made late, so transactions this module already has are passed on here; otherwise
// the new store would not work in them.
TDMBlobdataWordRuvexa* TDMBlobBasis::GetBlobdata()
{
    if (!m_blobdata) {
        m_blobdata = CreateDataModule<TDMBlobdataWordRuvexa>(this);
        if (Transaction()) m_blobdata->SetTransaction(Transaction());
        if (ReadTransaction()) m_blobdata->SetReadTransaction(ReadTransaction());
    }
    return m_blobdata;
}

// The owned statements and the store (once made) follow the module's transactions as every owned
// component does; only the pick lists read on the read transaction.
void TDMBlobBasis::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMMaster::ApplyReadTransaction(Transaction);
    if (TAFix && Transaction) {
        TAFix->SetTransaction(Transaction);
        if (!TAFix->Database()) TAFix->SetDatabase(&Transaction->database());
    }
}

void TDMBlobBasis::PrepareClose()
{
    TDMMaster::PrepareClose();
    // Tests the pointer instead of calling GetBlobdata, which would create a store just to close
    // it.
    if (m_blobdata) m_blobdata->PrepareClose();
}

// The linked master's NUMMER comes first, then a NUMMER parameter of TAMaster, else Null.
// PrepareTempFile treats an empty result as "no object".
QVariant TDMBlobBasis::MasterObjekt() const
{
    if (data::DataSet* master = MSMaster->DataSet())
        if (master->Active())
            if (data::Field* f = master->FindField(QStringLiteral("NUMMER"))) return f->Value();
    if (fb::SqlVar* p = TAMaster->FindParam(QStringLiteral("NUMMER"))) return p->Value();
    return {};
}

// BaseDir must end in a separator. "/b/" with name "17" and SubDir "x" gives "/b/17/x/"; an empty
// name gives BaseDir itself. The results of mkpath are not checked, so Dir is set even if the
// folder could not be created.
void TDMBlobBasis::MakeObjektDir(const QString& BaseDir, const QString& Name, QString& Dir,
                                 const QString& SubDir)
{
    Dir = withSeparator(BaseDir + Name);
    QDir().mkpath(Dir);
    if (!SubDir.isEmpty()) {
        Dir = withSeparator(Dir + SubDir);
        QDir().mkpath(Dir);
    }
}

QString TDMBlobBasis::objektID(const QString& Objekt)
{
    // GetObjektDir may call this again after an exception, so the query is closed first in case
    // the failed run left it open.
    SPGetObjektID->Close();
    SPGetObjektID->ParamByName(QStringLiteral("Objekt")).SetAsString(Objekt);
    SPGetObjektID->ExecQuery();
    // No row: an empty name, so the documents go into the base folder itself.
    const QString id =
        SPGetObjektID->Eof() ? QString() : SPGetObjektID->FieldByName(QStringLiteral("ID")).AsString();
    SPGetObjektID->Close();
    return id;
}

// Tries in turn the linked object row, the object's ID and a folder below TEMP, and at worst
// returns TEMP itself. Standard exceptions do not reach the caller.
void TDMBlobBasis::GetObjektDir(const QString& BaseDir, const QString& Objekt, QString& Dir,
                                const QString& SubDir)
{
    const QString temp = withSeparator(GetProgramSettingStr(QStringLiteral("TEMP")));
    Dir = temp;
    try {
        // Both variables outlive the single attempts: the last fallback uses whatever name was
        // reached, and a "J" read in the first attempt still spares the second one the update.
        QString name;
        bool created = false;
        // Creates the folder first and records it in Objekt afterwards, so SUBDIR is not written
        // if making the folder throws.
        auto noteFolder = [&] {
            MakeObjektDir(BaseDir, name, Dir, SubDir);
            if (created) return;
            SPCreateSubDir->Close();
            SPCreateSubDir->ParamByName(QStringLiteral("SUBDIR")).SetAsString(name);
            SPCreateSubDir->ParamByName(QStringLiteral("Objekt")).SetAsString(Objekt);
            SPCreateSubDir->ExecQuery();
            SPCreateSubDir->Close();
        };
        try {
            // The linked object row knows the folder it was given; a missing or unreadable row raises
            // and the next attempt takes the ID.
            data::DataSet* master = MSMaster->DataSet();
            if (!master || !master->Active()) throw std::runtime_error("kein verknüpftes Objekt");
            QString candidate = Objekt;
            // The linked row may stand on another object, whose SUBDIR would be the wrong folder;
            // the candidate then stays Objekt.
            if (master->FieldByName(QStringLiteral("NUMMER"))->AsString() == Objekt) {
                candidate = master->FieldByName(QStringLiteral("SUBDIR"))->AsString();
                if (candidate.isEmpty()) candidate = Objekt;
                created =
                    master->FieldByName(QStringLiteral("SUBDIRCREATED"))->AsString() == QLatin1String("J");
            }
            // Objekt serves as the folder name only if the cleaned candidate equals it. With
            // Objekt "17" and SUBDIR "412" they differ, so the ID is looked up.
            name = MakeValidFileName(candidate) == Objekt ? Objekt : objektID(Objekt);
            noteFolder();
            return;
        } catch (const std::exception&) {
        }
        try {
            name = objektID(Objekt);
            noteFolder();
            return;
        } catch (const std::exception&) {
        }
        MakeObjektDir(temp, name, Dir, SubDir);
    } catch (const std::exception&) {
        // Whatever failed, the documents still need a folder to go to.
        Dir = temp;
    }
}

// A record without FORMULARTYP owns its document, one with it points to another. With ID 12 and
// REFERENZID 7, a Null type gives 12 and any other value gives 7. A Null key becomes 0.
void TDMBlobBasis::ContentKey(int& ID, QVariant& Kind, QVariant& ArchivID) const
{
    Kind = NamedValue(TAMaster, "FORMULARTYP");
    ArchivID = NamedValue(TAMaster, "ARCHIVID");
    ID = (Kind.isNull() ? NamedValue(TAMaster, "ID") : NamedValue(TAMaster, "REFERENZID")).toInt();
}

void TDMBlobBasis::GetDocumentFile(QString& FileName)
{
    const QString objekt = NamedText(TAMaster, "OBJEKT");
    QString dir;
    // Asking for the folder also creates it, so even viewing a document can leave a new directory
    // and an updated Objekt row.
    GetObjektDir(withSeparator(GetProgramSettingStr(QStringLiteral("BEFUNDE"))), objekt, dir, QString());
    int id = 0;
    QVariant kind;
    QVariant archiv;
    ContentKey(id, kind, archiv);
    QString file;
    // A stale name would show another record's file as this one's.
    FileName.clear();
    if (GetBlobdata()->LoadDocument(dir, objekt, nullptr, file, kind, archiv, id)) FileName = file;
}

// With base "/b/17/Brief", key 57 and ".rtf" this gives "/b/17/Brief_57.rtf". The name changes as
// soon as ReservedID does.
QString TDMBlobBasis::GetTempFileName() const
{
    return TempBaseName + u'_' + ReservedID.toString() + TempExtension;
}

void TDMBlobBasis::PrepareTempFile(const QString& TemplateFile)
{
    OpenMaster();
    const QString objekt = MasterObjekt().toString();
    const QString befunde = withSeparator(GetProgramSettingStr(QStringLiteral("BEFUNDE")));
    QString dir;
    if (objekt.isEmpty())
        MakeObjektDir(befunde, QStringLiteral("Temp"), dir, QString());
    else
        GetObjektDir(befunde, objekt, dir, QString());
    // Only the last suffix is dropped: "Brief.v2.dot" becomes "Brief.v2". The working file ends in
    // ".rtf" whatever the template was.
    TempBaseName = dir + QFileInfo(TemplateFile).completeBaseName();
    TempExtension = QStringLiteral(".rtf");
    TempIDDrawn = false;
    // Makes the next insert take ReservedID, if one is set, instead of drawing a new key.
    ReservedIDPending = true;
}

// Repeats until the name is free today, an overwrite is confirmed or the dialog is cancelled.
// After a "No" the typed name is offered again for changing.
bool TDMBlobBasis::AskFindingName(QString& Name)
{
    const QDate heute = today();
    for (;;) {
        TMSSpeichern dialog;
        dialog.EDName()->setText(Name);
        dialog.EDName()->setFocus();
        if (dialog.exec() != mrOk) return false;
        Name = dialog.EDName()->text();
        bool found = false;
        // The search moves the cursor of TAMaster and stops on the duplicate, which is the record
        // Edit opens below. The same name on an earlier day does not count.
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
            if (NamedText(TAMaster, "NAME") == Name && NamedValue(TAMaster, "DATUM").toDate() == heute) {
                found = true;
                break;
            }
        if (!found) return true;
        if (MessageDlg(QStringLiteral("Befund schon vorhanden !\n\rÜberschreiben ?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
            TAMaster->Edit();
            return true;
        }
    }
}

void TDMBlobBasis::SaveAsFinding(const QString& Art, QIODevice* ControlStream, const QVariant& ReferenzID,
                                 bool ShowIt)
{
    OpenMaster();
    QString name = DefaultName;
    if (name.isEmpty()) {
        name = QFileInfo(TempBaseName).fileName();
        // Cuts at the last dot, so "Brief.v2" is proposed as "Brief". A dot in first place is
        // kept, since cutting there would leave no name.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0) name.truncate(dot);
    }
    if (!AskFindingName(name)) return;
    // A new record draws a new key once the reserved one is used, and the temporary file's name follows the
    // key: the document filed again under another name is still the file written under the reserved key.
    const QString datei = GetTempFileName();
    // After a confirmed overwrite the set is already in Edit and keeps its old ID. Otherwise
    // Append runs the insert handler, which sets the key and uses up the reservation.
    if (!editing(TAMaster)) TAMaster->Append();
    SetNamed(TAMaster, "NAME", name);
    SetNamed(TAMaster, "ART", Art);
    SetNamed(TAMaster, "NR", LastFindingNumber());
    SetNamed(TAMaster, "JAHR", ReadOptionInt(1));
    SetNamed(TAMaster, "REFERENZID", ReferenzID);
    TAMaster->Post();
    // The ID comes from the record and not from ReservedID, because an overwritten record has its
    // own. Posting came first, so a Post that throws leaves no document without a record.
    GetBlobdata()->CreateDocument(datei, NamedValue(TAMaster, "ID").toInt(), ShowIt, ControlStream,
                                  NamedText(TAMaster, "OBJEKT"));
    UpdateDateiname();
}

// Works on the current record of TAMaster, which must be the one the file belongs to.
void TDMBlobBasis::SaveFileToBlob(const QString& FileName)
{
    GetBlobdata()->StoreFile(NamedValue(TAMaster, "ID").toInt(), NamedText(TAMaster, "OBJEKT"), nullptr,
                             FileName);
    UpdateDateiname();
}

void TDMBlobBasis::SetExtension(const QString& Extension)
{
    GetBlobdata()->SetExtension(Extension);
}

void TDMBlobBasis::OpenDocument(const QString& Directory, const QString& Objekt, QObject* Target,
                                const QVariant& Kind, const QVariant& FileName, const QVariant& ArchivID,
                                int ID)
{
    // The qualified name binds to this class's GetBlobdata even if a subclass overrides it.
    TDMBlobBasis::GetBlobdata()->OpenDocument(Directory, Objekt, Target, Kind, FileName, ArchivID, ID);
}

void TDMBlobBasis::GetWordServer()
{
    GetBlobdata()->GetWordServer();
}

QString TDMBlobBasis::GetWordVersion()
{
    IWordHandler* handler = GetBlobdata()->GetWordServer();
    // "0" stands for no word processor, as the store may return a null handler.
    return handler ? handler->GetServerVersionText() : QStringLiteral("0");
}

void TDMBlobBasis::UpdateDateiname()
{
    data::Field* dateiname = TAMaster->FindField(QStringLiteral("DATEINAME"));
    if (!dateiname) return;
    // A record already being edited is not reopened, so the Post below also writes its other
    // pending changes.
    if (!editing(TAMaster)) TAMaster->Edit();
    dateiname->SetAsString(GetBlobdata()->GetCurrentFileName());
    TAMaster->Post();
}

bool TDMBlobBasis::AddDocument(const QString& Name)
{
    OpenMaster();
    try {
        TAMaster->Append();
        SetNamed(TAMaster, "NAME", Name);
        TAMaster->Post();
    } catch (...) {
        // A record left in insert state would make the next SaveAsFinding skip its Append and
        // write into this half-made one.
        if (editing(TAMaster)) TAMaster->Cancel();
        throw;
    }
    return true;
}

void TDMBlobBasis::OpenMaster()
{
    SRMaster->SetEnabled(true);
    // A set that is already open is not reopened, so its cursor and any edit in progress stay.
    if (!TAMaster->Active()) TAMaster->Open();
}

void TDMBlobBasis::TAMasterAfterInsert(data::DataSet& DataSet)
{
    // With 57 reserved and pending, the first insert gets 57 and the following one a new key. That
    // key is kept in ReservedID too, so the temporary file name follows it.
    if (ReservedID.isNull() || !ReservedIDPending) ReservedID = NewID();
    SetNamed(DataSet, "ID", ReservedID);
    SetNamed(DataSet, "DATUM", QDateTime(today(), QTime(0, 0)));
    SetNamed(DataSet, "OBJEKT", MasterObjekt());
    // Cleared last, so the reservation still stands if filling a field throws.
    ReservedIDPending = false;
}

void TDMBlobBasis::TAMasterBeforeDelete(data::DataSet& DataSet)
{
    // Runs while the ID can still be read. It goes by the record's own ID, so a document reached
    // through REFERENZID is not deleted with it.
    GetBlobdata()->DeleteDocument(NamedValue(DataSet, "ID").toInt());
}
