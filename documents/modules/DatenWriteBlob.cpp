#include "documents/modules/DatenWriteBlob.h"

#include "components/files/TZPFileLog.h"
#include "documents/modules/DatenBasisBlobdata.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/system/FileRoutines.h"
#include "platform/data/Field.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/ApplicationPaths.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kSavepoint = QStringLiteral("RV_WRITEBACK");

// One line of an error file per failure: a message of several lines would split it.
QString oneLine(const char* what)
{
    QString text = QString::fromUtf8(what);
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(fileName));
    return file.readAll();
}

// A stored time that is Null counts as older than any file.
bool olderThan(const data::Field* stored, const QDateTime& fileTime)
{
    return stored->IsNull() || stored->AsDateTime() < fileTime;
}

void closeSet(fb::FibDataSet* set)
{
    if (set->State() == data::DataSetState::Edit || set->State() == data::DataSetState::Insert) set->Cancel();
    set->Close();
}

} // namespace

TDMWriteBlob::TDMWriteBlob(const QString& Folder, QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMWriteBlob"));
    const QString folder = Folder.isEmpty() ? LogFolder() : Folder;

    ZPFileLog = new TZPFileLog(this);
    ZPFileLog->setObjectName(QStringLiteral("ZPFileLog"));
    ZPEtuLog = new TZPFileLog(this);
    ZPEtuLog->setObjectName(QStringLiteral("ZPEtuLog"));
    if (!folder.isEmpty()) {
        ZPFileLog->LogFile = folder + QStringLiteral("FileChanges.txt");
        ZPFileLog->ErrFile = folder + QStringLiteral("FileErrors.txt");
        ZPEtuLog->LogFile = folder + QStringLiteral("ETUProjects.txt");
        ZPEtuLog->ErrFile = folder + QStringLiteral("ETUErrors.txt");
    }

    TABefund = new fb::FibDataSet(this);
    TABefund->setObjectName(QStringLiteral("TABefund"));
    TABefund->SetSelectSQL(QStringLiteral("SELECT ID, OBJEKT, NAME, LETZTEAENDERUNG, ARCHIVID, FORMULARTYP, "
                                          "DATEINAME, SYNCDATUM, SYNCSTATUS FROM BEFUND WHERE ID=:ID AND "
                                          "Objekt=:OBJEKT"));
    TABefund->SetInsertSQL(QStringLiteral(
        "INSERT INTO BEFUND (ID, OBJEKT, NAME, LETZTEAENDERUNG, ARCHIVID, FORMULARTYP, DATEINAME, SYNCDATUM, "
        "SYNCSTATUS) VALUES (:ID, :OBJEKT, :NAME, :LETZTEAENDERUNG, :ARCHIVID, :FORMULARTYP, :DATEINAME, "
        ":SYNCDATUM, :SYNCSTATUS)"));
    TABefund->SetUpdateSQL(QStringLiteral(
        "UPDATE BEFUND SET OBJEKT=:OBJEKT, NAME=:NAME, LETZTEAENDERUNG=:LETZTEAENDERUNG, ARCHIVID=:ARCHIVID, "
        "FORMULARTYP=:FORMULARTYP, DATEINAME=:DATEINAME, SYNCDATUM=:SYNCDATUM, SYNCSTATUS=:SYNCSTATUS "
        "WHERE ID=:OLD_ID"));
    TABefund->SetDeleteSQL(QStringLiteral("DELETE FROM BEFUND WHERE ID=:OLD_ID"));
    TABefund->SetRefreshAfterPost(false);

    TADaten = new fb::FibDataSet(this);
    TADaten->setObjectName(QStringLiteral("TADaten"));
    TADaten->SetSelectSQL(QStringLiteral("SELECT * FROM BLOB_GET_DATEN(:BLOBID, :ARCHIVID)"));
    const QString edit = QStringLiteral("EXECUTE PROCEDURE BLOB_EDIT_DATEN (:ID, :OBJEKT, :DATUM, :BLOBTYP, "
                                        ":NAME, :EXTENSION, :DATA, :STEUER)");
    TADaten->SetInsertSQL(edit);
    TADaten->SetUpdateSQL(edit);
    // The procedure gives no row to re-read by; what was posted is what the set holds.
    TADaten->SetRefreshAfterPost(false);

    SPFangGuid = new fb::FibQuery(this);
    SPFangGuid->setObjectName(QStringLiteral("SPFangGuid"));
    SPFangGuid->SetSQL(
        QStringLiteral("UPDATE Rauchfang SET ProjektGUID=:Guid WHERE ID=:ID AND Objekt=:Objekt"));
}

TDMWriteBlob::~TDMWriteBlob() = default;

QString TDMWriteBlob::LogFolder()
{
    try {
        return GetAppPath(apTemp);
    } catch (const ERuVexaError&) {
        // Without "Application.ini" there is no configuration and so no log to write back.
        return QString();
    }
}

void TDMWriteBlob::bind(fb::Transaction& Transaction)
{
    m_transaction = &Transaction;
    fb::Database* db = &Transaction.database();
    for (fb::FibDataSet* set : {TABefund, TADaten}) {
        closeSet(set);
        set->SetDatabase(db);
        set->SetTransaction(&Transaction);
    }
    SPFangGuid->Close();
    SPFangGuid->SetDatabase(db);
    SPFangGuid->SetTransaction(&Transaction);
}

bool TDMWriteBlob::WriteBack(fb::Transaction& Transaction, bool ClearLogs, QString* Failure)
{
    if (ZPFileLog->LogFile.isEmpty()) return true;
    try {
        bind(Transaction);
        writeBackDocuments(ClearLogs);
        writeBackProjects(ClearLogs);
        return true;
    } catch (const std::exception& e) {
        // The logs stay as they are, so that the next run tries every entry again.
        const QString message = oneLine(e.what());
        try {
            TLogRec run;
            run.FileName = ZPFileLog->LogFile;
            ZPFileLog->AddError(run, message);
        } catch (const std::exception&) {
            // the error file cannot be written either: the caller still hears of the failure
        }
        if (Failure) *Failure = message;
        return false;
    }
}

void TDMWriteBlob::WriteBackAll(fb::Database&, fb::Transaction& Transaction, bool ClearLogs)
{
    WriteBack(Transaction, ClearLogs);
}

void TDMWriteBlob::writeBackLog(TZPFileLog* Log, QList<int>& Written, bool FileInUseKeepsLog, bool ClearLogs,
                                bool (TDMWriteBlob::*Write)(const TLogRec&))
{
    Log->Reload();
    bool keepLog = false;
    const int count = Log->Count();
    for (int i = 0; i < count; ++i) {
        TLogRec entry;
        Log->GetEntry(i, entry);
        if (FileInUseKeepsLog && IsFileInUse(entry.FileName)) {
            keepLog = true;
            continue;
        }
        if (!Log->IsFileChanged(entry) || Written.contains(entry.Number)) continue;
        const bool written = (this->*Write)(entry);
        Written.append(entry.Number);
        if (!written) keepLog = true;
    }
    if (ClearLogs && !keepLog) Log->Clear();
}

void TDMWriteBlob::writeBackDocuments(bool ClearLogs)
{
    writeBackLog(ZPFileLog, m_writtenDocuments, true, ClearLogs, &TDMWriteBlob::writeDocument);
}

bool TDMWriteBlob::writeDocument(const TLogRec& Entry)
{
    // A finding marked as changed whose document then fails would never be written later: the next run
    // finds it up to date. So an entry is written whole or not at all.
    m_transaction->ensureStarted();
    m_transaction->savepoint(kSavepoint);
    try {
        writeDocumentRows(Entry);
        m_transaction->releaseSavepoint(kSavepoint);
        return true;
    } catch (const std::exception& e) {
        closeSet(TABefund);
        closeSet(TADaten);
        m_transaction->rollbackToSavepoint(kSavepoint);
        m_transaction->releaseSavepoint(kSavepoint);
        ZPFileLog->AddError(Entry, oneLine(e.what()));
        return false;
    }
}

void TDMWriteBlob::writeDocumentRows(const TLogRec& Entry)
{
    // A digital-pen page (form type 1 to 99) is numbered apart from the documents and never written
    // back: its number may be that of an unrelated finding.
    bool isForm = false;
    const int form = Entry.Extra.toString().toInt(&isForm);
    if (isForm && form > 0 && form < 100) return;
    const bool finding = Entry.Kind != QLatin1String("SB") && Entry.Extra.toString() != QLatin1String("100");
    if (finding) {
        closeSet(TABefund);
        TABefund->ParamByName(QStringLiteral("ID")).SetAsInteger(Entry.Number);
        TABefund->ParamByName(QStringLiteral("OBJEKT")).SetAsString(Entry.Kind);
        TABefund->Open();
        if (!TABefund->IsEmpty()) {
            // The finding was changed later than the file (on a mobile device, say): that change stays.
            if (!olderThan(TABefund->FieldByName(QStringLiteral("LETZTEAENDERUNG")), Entry.CurrentDateTime))
                return;
            TABefund->Edit();
            TABefund->FieldByName(QStringLiteral("LETZTEAENDERUNG"))->SetAsDateTime(Entry.CurrentDateTime);
            TABefund->FieldByName(QStringLiteral("ARCHIVID"))->SetAsInteger(0);
            TABefund->FieldByName(QStringLiteral("SYNCDATUM"))->SetAsDateTime(QDateTime::currentDateTime());
            TABefund->FieldByName(QStringLiteral("SYNCSTATUS"))->SetAsInteger(3);
            TABefund->Post();
        }
        TABefund->Close();
    }

    closeSet(TADaten);
    TADaten->ParamByName(QStringLiteral("BLOBID")).SetAsInteger(Entry.Number);
    TADaten->ParamByName(QStringLiteral("ARCHIVID"))
        .SetAsInteger(Entry.Value.isEmpty() ? 0 : Entry.Value.toInt());
    TADaten->Open();
    if (TADaten->IsEmpty()) return;
    const data::Field* id = TADaten->FieldByName(QStringLiteral("ID"));
    if (id->IsNull() || id->AsInteger() != Entry.Number) {
        // The row could not be delivered (archive missing, record in use): the edit must wait for a
        // later run instead of being dropped with the log.
        const data::Field* code = TADaten->FindField(QStringLiteral("ERRCODE"));
        if (code && !code->IsNull() && code->AsInteger() > kBlobErrorThreshold)
            throw ERuVexaError(TDMBasisBlobdata::ArchiveErrorText(code->AsInteger()));
        return;
    }
    if (!olderThan(TADaten->FieldByName(QStringLiteral("DATUM")), Entry.CurrentDateTime)) return;
    const QByteArray bytes = readFile(Entry.FileName);
    TADaten->Edit();
    static_cast<data::BlobField*>(TADaten->FieldByName(QStringLiteral("DATA")))->SetAsBytes(bytes);
    TADaten->FieldByName(QStringLiteral("DATUM"))->SetAsDateTime(Entry.CurrentDateTime);
    TADaten->Post();
    TADaten->Close();
}

void TDMWriteBlob::writeBackProjects(bool ClearLogs)
{
    // A project file is deleted once its identifier is taken: a missing file is one that is done.
    writeBackLog(ZPEtuLog, m_writtenProjects, false, ClearLogs, &TDMWriteBlob::writeProject);
}

bool TDMWriteBlob::writeProject(const TLogRec& Entry)
{
    try {
        const QString guid = GetProjectID(Entry.FileName);
        if (guid.isEmpty()) return true;
        SPFangGuid->Close();
        SPFangGuid->ParamByName(QStringLiteral("Guid")).SetAsString(guid);
        SPFangGuid->ParamByName(QStringLiteral("ID")).SetAsInteger(Entry.Number);
        SPFangGuid->ParamByName(QStringLiteral("Objekt")).SetAsString(Entry.Kind);
        SPFangGuid->ExecQuery();
        SPFangGuid->Close();
        // The identifier is all the program keeps of a project; a file left behind is read again
        // harmlessly by the next run.
        QFile::remove(Entry.FileName);
        return true;
    } catch (const std::exception& e) {
        ZPEtuLog->AddError(Entry, oneLine(e.what()));
        return false;
    }
}
