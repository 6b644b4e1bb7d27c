/*
 * Reads documents and pen pages through two data sets that share one transaction, and falls back
 * to a folder on disk. ReadDocument picks the set by kind, reuses or reopens it, checks the error
 * code and, for archive 0, asks again without an archive. If nothing is found, importFromDisk
 * writes a matching file into TADaten, so the caller then finds it there like any stored document.
 */
#include "documents/modules/DatenBasisBlobdata.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// True only when the set stands on a row that really carries this ID. An open set is not proof
// enough, because the row may hold just an error code.
bool sameID(data::DataSet& set, int id)
{
    data::Field* f = set.FindField(QStringLiteral("ID"));
    return set.Active() && !set.IsEmpty() && f && !f->IsNull() && f->AsInteger() == id;
}

// Closing comes first because both callers open the set only when it is inactive or right after
// this call; left open, it would go on showing the rows of the old parameters.
void setReadParams(TZPDataSet* set, int id, const QVariant& archivID)
{
    set->Close();
    set->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    set->ParamByName(QStringLiteral("ARCHIVID"))
        .SetValue(archivID.isNull() ? QVariant() : QVariant(archivID.toInt()));
}

} // namespace

TDMBasisBlobdata::TDMBasisBlobdata(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMBasisBlobdata"));
    TADaten = new TZPDataSet(this);
    TADaten->setObjectName(QStringLiteral("TADaten"));
    TADaten->SetSelectSQL(QStringLiteral("SELECT * FROM Blob_Get_Daten(:ID, :ArchivID)"));
    // Insert and update share one statement, so the procedure gets the same eight values whether
    // importFromDisk chose Edit or Insert.
    const QString edit = QStringLiteral("EXECUTE PROCEDURE BLOB_EDIT_DATEN (:ID, :OBJEKT, :DATUM, :BLOBTYP, "
                                        ":NAME, :EXTENSION, :DATA, :STEUER)");
    TADaten->SetInsertSQL(edit);
    TADaten->SetUpdateSQL(edit);
    TADaten->SetDeleteSQL(QStringLiteral("EXECUTE PROCEDURE BLOB_DELETE_DATEN (:ID)"));
    // The procedures give no row to re-read by; what was posted is what the set holds.
    TADaten->SetRefreshAfterPost(false);
    TADaten->AfterOpen = [](data::DataSet& ds) {
        if (auto* datum = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetDisplayFormat(QStringLiteral("dddd, dd. MMMM yyyy hh:mm"));
    };
    BindErrorEvents(TADaten);

    TADatenEPen = new TZPDataSet(this);
    TADatenEPen->setObjectName(QStringLiteral("TADatenEPen"));
    // The aliases give a pen page the column names of a document, so a caller can read DATA, NAME
    // or DATUM without knowing which set it was handed.
    TADatenEPen->SetSelectSQL(
        QStringLiteral("SELECT DATEN_EPEN_PDF_ID ID, SEITE_DATUM DATUM, PDF DATA, OBJEKT, "
                       "CAST(MERGE_HASH || '.pdf' AS VARCHAR(104)) NAME FROM BLOB_GET_EPEN(:ID, :ArchivID)"));
    BindErrorEvents(TADatenEPen);

    // ApplyTransaction uses both sets without a null check, so they are created before the first
    // transaction is set.
    m_ownTransaction = new TZPTransaction(this);
    m_ownTransaction->setObjectName(QStringLiteral("BlobTransaction"));
    SetTransaction(m_ownTransaction);
}

TDMBasisBlobdata::~TDMBasisBlobdata() = default;

void TDMBasisBlobdata::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyTransaction(Transaction);
    TADaten->SetTransaction(Transaction);
    TADatenEPen->SetTransaction(Transaction);
}

IWordHandler* TDMBasisBlobdata::GetWordServer()
{
    return nullptr;
}

QString TDMBasisBlobdata::ArchiveErrorText(int Code)
{
    if (Code == kBlobArchiveMissing)
        return QStringLiteral("Archivdatenbank nicht gefunden!\r\n(Fehlercode: %1)").arg(Code);
    return QStringLiteral("Datensatz ist gerade (eventuell auf einem anderem Computer) in Bearbeitung\r\n"
                          "und kann erst geöffnet werden, nachdem die andere Instanz gespeichert "
                          "wurde!\r\n(Fehlercode: %1)")
        .arg(Code);
}

void TDMBasisBlobdata::ShowArchiveError(int Code)
{
    MessageDlg(ArchiveErrorText(Code), TMsgDlgType::Error);
}

bool TDMBasisBlobdata::ReadDocument(const QString& Directory, const QString& Objekt, data::DataSet*& DataSet,
                                    const QVariant& Kind, const QVariant& FileName, const QVariant& ArchivID,
                                    int ID)
{
    try {
        // Null or 100 selects TADaten, 42 the pen pages. Text that is no number converts to 0 and
        // so also selects the pen pages.
        const bool penPage = !Kind.isNull() && Kind.toInt() < 100;
        TZPDataSet* set = penPage ? TADatenEPen : TADaten;
        // Assigned before anything can fail, so the caller's pointer names the chosen set even
        // when the result is false; that set may then be closed or empty.
        DataSet = set;
        const fb::SqlVar& param = set->ParamByName(QStringLiteral("ID"));
        if (param.IsNull() || param.AsInteger() != ID) setReadParams(set, ID, ArchivID);
        if (!set->Active()) set->Open();
        if (ID > 0 && sameID(*set, ID)) return true;

        // The pen-page select has no ERRCODE column, so this check is skipped for it. For
        // documents, 335544921 lies above the threshold and ends the read.
        if (data::Field* err = set->FindField(QStringLiteral("ERRCODE"))) {
            if (!set->IsEmpty() && !err->IsNull() && err->AsInteger() > kBlobErrorThreshold) {
                const int code = err->AsInteger();
                // The ID parameter stays as it is, but since the set is closed, the next call for
                // the same ID opens it again and asks the procedure afresh.
                set->Close();
                ShowArchiveError(code);
                return false;
            }
        }
        // A Null archive gets no second try, because the retry itself passes Null and would repeat
        // the same question.
        if (!ArchivID.isNull() && ArchivID.toInt() == 0) {
            setReadParams(set, ID, QVariant());
            set->Open();
            if (sameID(*set, ID)) return true;
        }
        // The import writes to TADaten whichever set was asked, hence the switch of DataSet after
        // a pen-page request.
        if (importFromDisk(Directory, Objekt, FileName, ID)) {
            DataSet = TADaten;
            return true;
        }
        return false;
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error);
        return false;
    }
}

QString TDMBasisBlobdata::FindImportFile(const QString& Directory, int ID)
{
    const QDir dir(Directory);
    // For ID 12 this accepts "Brief_12.doc" and "12a.rtf" but rejects "112.doc" and "120.doc",
    // which the plain wildcard below lets through.
    const QRegularExpression whole(QStringLiteral("(?<![0-9])%1(?![0-9])").arg(ID));
    QStringList names = dir.entryList(QStringList{QStringLiteral("*%1*").arg(ID)},
                                      QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString& n) { return !whole.match(n).hasMatch(); }),
                names.end());
    // The empty ending is the last pass and takes any name. Of "a_12.txt", "b_12.rtf" and
    // "c_12.doc" the last one wins, although it sorts last.
    for (const QString& ending : {QStringLiteral(".doc"), QStringLiteral(".rtf"), QString()}) {
        for (const QString& name : names) {
            if (ending.isEmpty() || name.endsWith(ending, Qt::CaseInsensitive)) return dir.filePath(name);
        }
    }
    return {};
}

bool TDMBasisBlobdata::importFromDisk(const QString& Directory, const QString& Objekt,
                                      const QVariant& FileName, int ID)
{
    try {
        QString path;
        if (!FileName.isNull() && !FileName.toString().isEmpty()) {
            // Joined without a separator, so Directory must already end in one. A named file that
            // does not exist is no failure; the search by ID follows.
            const QString given = Directory + FileName.toString();
            if (QFileInfo(given).isFile()) path = given;
        }
        if (path.isEmpty()) path = FindImportFile(Directory, ID);
        if (path.isEmpty()) return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray content = file.readAll();
        const QFileInfo info(path);

        if (TADaten->ParamByName(QStringLiteral("ID")).IsNull() ||
            TADaten->ParamByName(QStringLiteral("ID")).AsInteger() != ID)
            setReadParams(TADaten, ID, 0);
        if (!TADaten->Active()) TADaten->Open();
        // An existing row is overwritten, otherwise one is added. The source file is only read and
        // stays in its folder.
        if (sameID(*TADaten, ID))
            TADaten->Edit();
        else
            TADaten->Insert();
        TADaten->FieldByName(QStringLiteral("ID"))->SetAsInteger(ID);
        TADaten->FieldByName(QStringLiteral("OBJEKT"))->SetAsString(Objekt);
        TADaten->FieldByName(QStringLiteral("DATUM"))->SetAsVariant(info.lastModified());
        TADaten->FieldByName(QStringLiteral("NAME"))->SetAsString(info.fileName());
        static_cast<data::BlobField*>(TADaten->FieldByName(QStringLiteral("DATA")))->SetAsBytes(content);
        TADaten->Post();
        return true;
    } catch (const std::exception&) {
        // by contract a failed import only reports "not read"
        if (TADaten->Active() && TADaten->State() != data::DataSetState::Browse) TADaten->Cancel();
        return false;
    }
}
