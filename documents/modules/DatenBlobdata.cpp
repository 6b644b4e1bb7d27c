/*
 * Keeps documents as rows of a blob table and as files on disk, and ties the two together. Reading
 * goes through ReadDocument, whose row is written to a file and shown, copied to a stream or
 * exported; writing opens TADaten on one ID, edits or inserts the row and posts it. A list of
 * "path=ID" entries remembers which file belongs to which row, so that WriteBackFile can return a
 * file to its record. Posting leaves the commit to the owner of the transaction, except in
 * StoreSerialLetter.
 */
#include "documents/modules/DatenBlobdata.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <stdexcept>

namespace {

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.")
                                     .arg(QFileInfo(path).fileName())
                                     .toStdString());
    return file.readAll();
}

// Rewinds first, so a stream the caller has just filled yields its whole content and not only what
// follows the write position. The stream must therefore be seekable.
QByteArray readStream(QIODevice* stream)
{
    if (!stream->isOpen()) stream->open(QIODevice::ReadOnly);
    stream->seek(0);
    return stream->readAll();
}

// The field must exist and be a blob field: the cast is not checked.
void setBytes(data::DataSet& set, const QString& field, const QByteArray& bytes)
{
    static_cast<data::BlobField*>(set.FieldByName(field))->SetAsBytes(bytes);
}

// A missing field, or one that is no blob, gives empty bytes; a caller that must tell null from
// empty has to ask the field itself.
QByteArray bytesOf(data::DataSet& set, const QString& field)
{
    auto* f = dynamic_cast<data::BlobField*>(set.FindField(field));
    return f ? f->AsBytes() : QByteArray();
}

// 0 stands for "no row": the set is closed or empty, or its ID is missing or null. The writing
// methods compare the result with the wanted ID to learn whether the record exists.
int rowID(data::DataSet& set)
{
    data::Field* f = set.FindField(QStringLiteral("ID"));
    return (set.Active() && !set.IsEmpty() && f && !f->IsNull()) ? f->AsInteger() : 0;
}

// The extension of a file name from its last ".", with the dot; empty without one.
QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
// leaves an existing file as it was.
void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.")
                                     .arg(QFileInfo(path).fileName())
                                     .toStdString());
}

} // namespace

TDMBlobdata::TDMBlobdata(QObject* owner) : TDMBasisBlobdata(owner)
{
    setObjectName(QStringLiteral("DMBlobdata"));
    TAMemDat = new TZPMemTab(this);
    TAMemDat->setObjectName(QStringLiteral("TAMemDat"));
    TAMemDat->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
    TAMemDat->FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::DateTime);
    TAMemDat->FieldDefs().Add(QStringLiteral("DATA"), data::FieldType::Blob);
    TAMemDat->FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 255);
    TAMemDat->FieldDefs().Add(QStringLiteral("OBJEKT"), data::FieldType::String, 10);

    SPGetBrief = new TZPQuery(this);
    SPGetBrief->setObjectName(QStringLiteral("SPGetBrief"));
    SPGetBrief->SetSQL(QStringLiteral("SELECT ID FROM BLOB_SQL_Daten(:SqlWhere, NULL)"));

    TADaten->AfterPost = [this](data::DataSet& ds) { TADatenAfterPost(ds); };
    // A transaction the base constructor may have set could not reach SPGetBrief, which did not
    // exist then; it is handed on here.
    if (Transaction()) ApplyTransaction(Transaction());
}

TDMBlobdata::~TDMBlobdata() = default;

void TDMBlobdata::TADatenAfterPost(data::DataSet& DataSet)
{
    if (OnAfterPost) OnAfterPost(DataSet);
}

void TDMBlobdata::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisBlobdata::ApplyTransaction(Transaction);
    if (SPGetBrief) SPGetBrief->SetTransaction(Transaction);
}

// ID 12 turns "Brief.doc" into "12_Brief.doc"; a name that already carries the number, such as
// "12_Brief.doc", is returned unchanged, so the prefix is not doubled.
QString TDMBlobdata::PrefixWithID(int ID, const QString& Name)
{
    const QString id = QString::number(ID);
    return Name.contains(id) ? Name : id + u'_' + Name;
}

// "DOC" and ".Doc" both become ".doc"; an empty extension stays empty and gets no dot.
void TDMBlobdata::SetExtension(const QString& Extension)
{
    QString ext = Extension.toLower();
    if (ext.size() > 1 && !ext.startsWith(u'.')) ext.prepend(u'.');
    m_extension = ext;
}

QString TDMBlobdata::GetCurrentFileName() const
{
    return QFileInfo(m_currentFile).fileName();
}

// Makes the file the current one and updates the list. A new path first drops other entries with
// the same ID, then is added; a known path takes over the new ID, or leaves the list when the ID
// is 0. The ID is cut at the last "=", so a path may contain that sign itself: "a=b.doc=7" is path
// "a=b.doc" with ID 7.
void TDMBlobdata::RegisterFile(int ID, const QString& FileName)
{
    m_currentID = ID;
    m_currentFile = FileName;
    m_currentDirectory = QFileInfo(FileName).path() + u'/';
    const QString id = QString::number(ID);
    const QString entry = FileName + u'=' + id;
    qsizetype own = -1;
    for (qsizetype i = 0; i < m_files.size(); ++i)
        if (m_files.at(i).section(u'=', 0, -2) == FileName) own = i;
    if (own < 0) {
        m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                     [&](const QString& e) { return e.section(u'=', -1) == id; }),
                      m_files.end());
        m_files.append(entry);
    } else if (ID != 0) {
        if (m_files.at(own) != entry) m_files[own] = entry;
    } else {
        m_files.removeAt(own);
    }
    m_files.sort();
}

// Only the list entry goes; the current file and ID stay set.
void TDMBlobdata::UnregisterFile(const QString& FileName)
{
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                 [&](const QString& e) { return e.section(u'=', 0, -2) == FileName; }),
                  m_files.end());
}

void TDMBlobdata::ShowDocument(int, const QVariant&, const QString&, const QString&, const QString&,
                               const QVariant&)
{
}

void TDMBlobdata::CloseDocument(const QString&) {}

// Writes to the current file, so RegisterFile must have set the path before.
void TDMBlobdata::SaveDataToFile(data::DataSet& DataSet)
{
    writeFileAtomically(m_currentFile, bytesOf(DataSet, QStringLiteral("DATA")));
}

void TDMBlobdata::OpenDocument(const QString& Directory, const QString& Objekt, QObject* Target,
                               const QVariant& Kind, const QVariant& FileName, const QVariant& ArchivID,
                               int ID)
{
    data::DataSet* set = nullptr;
    if (!ReadDocument(Directory, Objekt, set, Kind, FileName, ArchivID, ID)) return;
    m_messageTarget = Target;

    // Kinds 1 to 99 are fixed to ".pdf" and registered under ID 0 further down, which keeps
    // WriteBackFile from storing their files.
    const bool penPage = !Kind.isNull() && Kind.toInt() > 0 && Kind.toInt() < 100;
    const QString name = set->FieldByName(QStringLiteral("NAME"))->AsString();
    QString ext;
    if (penPage)
        ext = QStringLiteral(".pdf");
    else if (data::Field* f = set->FindField(QStringLiteral("EXTENSION")))
        ext = f->AsString().trimmed();
    if (ext.isEmpty()) {
        const qsizetype dot = name.indexOf(u'.');
        if (dot >= 0) ext = name.mid(dot).toLower();
    }
    SetExtension(ext);

    // Cleared for each document, so that ShowDocument is not given the control file of the one
    // opened before.
    m_controlFile.clear();
    // Only a row read through TADaten is asked for STEUER; a row from another set is shown with an
    // empty control file name.
    if (set == TADaten) {
        SetModified(true);
        const QByteArray steuer = bytesOf(*set, QStringLiteral("STEUER"));
        if (!set->FieldByName(QStringLiteral("STEUER"))->IsNull()) {
            m_controlFile = GetProgramSettingStr(QStringLiteral("STEUERDATEI"));
            writeFileAtomically(m_controlFile, steuer);
        }
    }

    // Only the name the store adds is made valid: the folder is the user's and stays as it is.
    QString part = FileName.isNull() ? name : QFileInfo(FileName.toString()).fileName();
    // Any folder in FileName is dropped, since the result is appended to Directory. With a null
    // FileName, ID 12 and NAME "Brief.doc", the file becomes "12_Brief.doc".
    QString fileName;
    if (!part.isEmpty())
        fileName = PrefixWithID(ID, part);
    else if (m_extension == QLatin1String(".jpg"))
        fileName = QString::number(ID);
    else
        fileName = PrefixWithID(ID, name);
    fileName = MakeValidFilePath(fileName);
    // An empty extension counts as contained, so nothing is appended then.
    if (!fileName.toLower().contains(m_extension)) fileName += m_extension;
    const QString path = Directory + fileName;

    // The order matters: SaveDataToFile writes to the path registered here, and the file must be
    // on disk before ShowDocument gets it.
    RegisterFile(penPage ? 0 : ID, path);
    SaveDataToFile(*set);
    ShowDocument(ID, ArchivID, m_controlFile, path, Objekt, Kind);
}

// With a stream the content goes there, rewound for reading, and FileName only tells the name: no
// file is written. Without one the file is written under that name. Directory needs its trailing
// separator, as the name is appended directly.
bool TDMBlobdata::LoadDocument(const QString& Directory, const QString& Objekt, QIODevice* Stream,
                               QString& FileName, const QVariant& Kind, const QVariant& ArchivID, int ID)
{
    data::DataSet* set = nullptr;
    if (!ReadDocument(Directory, Objekt, set, Kind, QVariant(), ArchivID, ID)) return false;
    FileName = Directory + set->FieldByName(QStringLiteral("NAME"))->AsString();
    const QByteArray bytes = bytesOf(*set, QStringLiteral("DATA"));
    if (Stream) {
        if (!Stream->isOpen()) Stream->open(QIODevice::ReadWrite);
        Stream->write(bytes);
        Stream->seek(0);
    } else {
        writeFileAtomically(FileName, bytes);
    }
    return true;
}

// FileName is set only after the file has been written, so it stays empty when the document cannot
// be read. NAME "Befund.doc" with ID 7 is exported as "Befund_7.doc"; a filled EXTENSION field
// takes precedence over the ending of the name.
void TDMBlobdata::ExportToFile(const QString& Directory, const QString& Objekt, QString& FileName,
                               const QVariant& Kind, const QVariant& FileNameHint, const QVariant& ArchivID,
                               int ID)
{
    FileName.clear();
    data::DataSet* set = nullptr;
    if (!ReadDocument(Directory, Objekt, set, Kind, FileNameHint, ArchivID, ID)) return;
    const QString name = set->FieldByName(QStringLiteral("NAME"))->AsString();
    QString ext;
    if (data::Field* f = set->FindField(QStringLiteral("EXTENSION"))) ext = f->AsString().trimmed();
    if (!ext.isEmpty() && !ext.startsWith(u'.')) ext.prepend(u'.');
    if (ext.isEmpty()) ext = extensionOf(name);
    // The base is cut from the name alone: a dot in a folder name must not shorten the path.
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString path = Directory + MakeValidFilePath(base + u'_' + QString::number(ID) + ext);
    writeFileAtomically(path, bytesOf(*set, QStringLiteral("DATA")));
    FileName = path;
}

// Brings TADaten to the row of this ID in the main store. A set already open on the ID is reused
// without a new query; the row itself may still be missing, which callers check with rowID.
void TDMBlobdata::openForWrite(int ID)
{
    const fb::SqlVar& param = TADaten->ParamByName(QStringLiteral("ID"));
    if (!TADaten->Active() || param.IsNull() || param.AsInteger() != ID) {
        TADaten->Close();
        TADaten->ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        TADaten->ParamByName(QStringLiteral("ARCHIVID")).SetAsInteger(0);
        TADaten->Open();
    }
}

// Leaves TADaten in edit or insert state with the ID filled in; the caller sets the remaining
// fields and must post.
void TDMBlobdata::editOrInsert(int ID)
{
    openForWrite(ID);
    if (rowID(*TADaten) == ID)
        TADaten->Edit();
    else
        TADaten->Insert();
    TADaten->FieldByName(QStringLiteral("ID"))->SetAsInteger(ID);
}

// The message carries m_currentID, so that has to name the changed document before the call.
// Without a target from OpenDocument only the modified flag is set.
void TDMBlobdata::sendChanged()
{
    SetModified(true);
    if (m_messageTarget) SendProgramMessageTo(MSG_BLOB_CHANGED, m_currentID, m_messageTarget, this);
}

void TDMBlobdata::StoreFile(int ID, const QString& Objekt, QIODevice* Stream, const QString& FileName)
{
    // Read before the row is touched: an unreadable file throws while TADaten is still unchanged.
    // FileName supplies NAME even when the content comes from the stream.
    const QByteArray bytes = Stream ? readStream(Stream) : readWholeFile(FileName);
    editOrInsert(ID);
    TADaten->FieldByName(QStringLiteral("OBJEKT"))->SetAsString(Objekt);
    TADaten->FieldByName(QStringLiteral("DATUM"))->SetAsVariant(QDateTime(QDate::currentDate(), QTime(0, 0)));
    TADaten->FieldByName(QStringLiteral("NAME"))->SetAsString(QFileInfo(FileName).fileName());
    setBytes(*TADaten, QStringLiteral("DATA"), bytes);
    TADaten->Post();
    RegisterFile(ID, FileName);
}

// The row stays in edit or insert state while ShowDocument runs; only afterwards is the file read
// into it and posted. The file must therefore exist by then at the latest, and what an override of
// ShowDocument writes to it before returning is stored too.
void TDMBlobdata::CreateDocument(const QString& FileName, int ID, bool ShowIt, QIODevice* ControlStream,
                                 const QString& Objekt)
{
    RegisterFile(ID, FileName);
    editOrInsert(ID);
    TADaten->FieldByName(QStringLiteral("OBJEKT"))->SetAsString(Objekt);
    TADaten->FieldByName(QStringLiteral("DATUM"))->SetAsVariant(QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (ControlStream) setBytes(*TADaten, QStringLiteral("STEUER"), readStream(ControlStream));
    if (ShowIt) ShowDocument(ID, 0, m_controlFile, FileName, Objekt, QVariant());
    LoadFileIntoRecord(FileName);
    TADaten->Post();
}

void TDMBlobdata::CopyDocument(int SourceID, int NewID, const QString& Objekt, const QVariant& ArchivID)
{
    data::DataSet* set = nullptr;
    if (!ReadDocument(QString(), Objekt, set, QVariant(), QVariant(), ArchivID, SourceID)) return;
    // Null and 0 both mean the main store.
    const bool mainStore = ArchivID.isNull() || ArchivID.toInt() == 0;
    if (mainStore)
        TADaten->DuplicateRecord(QStringLiteral("ID"));
    else
        TADaten->Edit();
    TADaten->FieldByName(QStringLiteral("ID"))->SetAsInteger(NewID);
    TADaten->FieldByName(QStringLiteral("OBJEKT"))->SetAsString(Objekt);
    // Keeps the time of day, unlike StoreFile and CreateDocument, which store midnight.
    TADaten->FieldByName(QStringLiteral("DATUM"))->SetAsVariant(QDateTime::currentDateTime());
    TADaten->Post();
}

// An ID without a row is passed over silently.
void TDMBlobdata::DeleteDocument(int ID)
{
    openForWrite(ID);
    if (rowID(*TADaten) == ID) TADaten->Delete();
}

// Changes the current row but does not post: that is left to the caller. Edit is called only from
// browse state, because CreateDocument and WriteBackFile come here with the row already being
// edited or inserted.
void TDMBlobdata::LoadFileIntoRecord(const QString& FileName)
{
    const QByteArray bytes = readWholeFile(FileName);
    if (TADaten->State() == data::DataSetState::Browse) TADaten->Edit();
    setBytes(*TADaten, QStringLiteral("DATA"), bytes);
    TADaten->FieldByName(QStringLiteral("NAME"))->SetAsString(QFileInfo(FileName).fileName());
    sendChanged();
}

// Replaces the content of the row TADaten stands on and posts it itself; NAME stays as it is. The
// change message goes out before the post.
void TDMBlobdata::StoreStream(QIODevice* Stream)
{
    const QByteArray bytes = readStream(Stream);
    if (TADaten->State() == data::DataSetState::Browse) TADaten->Edit();
    setBytes(*TADaten, QStringLiteral("DATA"), bytes);
    sendChanged();
    TADaten->Post();
}

void TDMBlobdata::StoreStreamForID(int ID, QIODevice* Stream)
{
    openForWrite(ID);
    // No row is inserted for an unknown ID; the stream is then ignored.
    if (rowID(*TADaten) != ID) return;
    StoreStream(Stream);
}

void TDMBlobdata::WriteBackFile(const QString& FileName)
{
    for (const QString& entry : m_files) {
        if (entry.section(u'=', 0, -2) != FileName) continue;
        const QString id = entry.section(u'=', -1);
        // ID 0 marks a file that was opened without being tied to a row, so there is nothing to
        // write back.
        if (id == QLatin1String("0")) return;
        const int docID = id.toInt();
        openForWrite(docID);
        if (rowID(*TADaten) != docID) return;
        // Without this the change message would name the document registered last instead of the
        // one belonging to this file.
        m_currentID = docID;
        TADaten->Edit();
        LoadFileIntoRecord(FileName);
        TADaten->Post();
        return;
    }
}

// Commits at once, and with it whatever else is pending in the same transaction; CommitRetaining
// keeps that transaction usable. PostSerialLetter does the same work without the commit.
void TDMBlobdata::StoreSerialLetter(int ID, const QString& Name, const QString& ControlFile,
                                    const QString& LetterFile)
{
    PostSerialLetter(ID, Name, ControlFile, LetterFile, QDate::currentDate());
    if (Transaction() && Transaction()->Active()) Transaction()->CommitRetaining();
}

void TDMBlobdata::PostSerialLetter(int ID, const QString& Name, const QString& ControlFile,
                                   const QString& LetterFile, const QDate& Datum)
{
    // Both files are read before the row is opened, so a missing one cannot leave a half-filled
    // record.
    const QByteArray letter = readWholeFile(LetterFile);
    const QByteArray control = readWholeFile(ControlFile);
    editOrInsert(ID);
    TADaten->FieldByName(QStringLiteral("OBJEKT"))->SetAsString(QStringLiteral("SB"));
    TADaten->FieldByName(QStringLiteral("BLOBTYP"))->SetAsInteger(1);
    // Midnight, so that the search in FindSerialLetterOn, which compares Datum with a bare date,
    // can match.
    TADaten->FieldByName(QStringLiteral("DATUM"))->SetAsVariant(QDateTime(Datum, QTime(0, 0)));
    TADaten->FieldByName(QStringLiteral("NAME"))->SetAsString(Name);
    setBytes(*TADaten, QStringLiteral("DATA"), letter);
    setBytes(*TADaten, QStringLiteral("STEUER"), control);
    RegisterFile(ID, LetterFile);
    TADaten->Post();
}

void TDMBlobdata::FindSerialLetter(const QString& Name, QVariant& ID)
{
    FindSerialLetterOn(Name, QDate::currentDate(), ID);
}

// ID comes back null when no letter of that name and day exists; of several hits the first one
// counts.
void TDMBlobdata::FindSerialLetterOn(const QString& Name, const QDate& Datum, QVariant& ID)
{
    ID = QVariant();
    // The clause is text by the procedure's contract: the name goes in as a quoted literal.
    QString quoted = Name;
    quoted.replace(u'\'', QStringLiteral("''"));
    // A name like "Let's go" arrives here as "Let''s go". Both values go into one arg call, which
    // fills the places in a single pass: a "%2" inside the name stays text and is not replaced by
    // the date.
    const QString clause = QStringLiteral("WHERE Name='%1' AND Datum='%2'")
                               .arg(quoted, Datum.toString(QStringLiteral("dd.MM.yyyy")));
    SPGetBrief->Close();
    SPGetBrief->ParamByName(QStringLiteral("SqlWhere")).SetAsString(clause);
    SPGetBrief->ExecQuery();
    if (!SPGetBrief->Eof()) ID = SPGetBrief->FieldByName(QStringLiteral("ID")).AsInteger();
    SPGetBrief->Close();
}
