/*
 * Routes documents to the word processor or the desktop's program and does the bookkeeping that
 * brings edits back. Opening makes the file current, tries UseWordProcessor and, when that
 * succeeds, takes over the name the server reports; both routes end in logFile. A close goes
 * through documentClosed, whether the store or the server starts it. SaveAndWriteBack saves the
 * open documents and gives the log's folder to a TDMWriteBlob. The open, close and server handlers
 * share m_openDocuments, m_saveOnClose and m_currentFile, so the order of their steps matters.
 */
#include "documents/modules/DatenWordHandler.h"

#include "components/files/TZPFileLog.h"
#include "documents/modules/DatenWriteBlob.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "interfaces/documents/FormNotifyWatchDir.h"
#include "interfaces/documents/ZPServer.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/OptionsRegistry.h"

#include <QFileInfo>

namespace {

constexpr int kOptionUseWord = 117;
constexpr int kOptionWatchDir = 150;
// Either mark, SB or 100, makes TDMWriteBlob leave BEFUND alone and write only the document's
// content. The 100 also lies just above the form types 1 to 99, which it does not write back at
// all.
const QString kSerialLetter = QStringLiteral("SB");
constexpr int kSerialLetterForm = 100;

QString messageOf(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

bool isRtf(const QString& FileName)
{
    return QFileInfo(FileName).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

// The name with its last extension replaced, as the word processor saves an RTF file as ".doc".
QString asDoc(const QString& FileName)
{
    // Only the suffix is cut and the dot stays: "brief.rtf" becomes "brief." and then "brief.doc".
    const QString suffix = QFileInfo(FileName).suffix();
    return FileName.left(FileName.size() - suffix.size()) + QStringLiteral("doc");
}

} // namespace

TDMWordHandler::TDMWordHandler(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMWordHandler"));
    SetWordServer(new TZPWordServer(this));

    WatchDirMonitor = new TDirMonitor(this);
    WatchDirMonitor->setObjectName(QStringLiteral("WatchDirMonitor"));
    WatchDirMonitor->SetWatchSubtree(true);
    WatchDirMonitor->SetFilterNotification(nfFILE_NAME);
    WatchDirMonitor->SetFilterAction(TFileActions(faADDED | faMODIFIED | faRENAMED_NEW_NAME));
    WatchDirMonitor->OnChange = [this](QObject* sender, TFileAction action, const QString& name) {
        WatchDirMonitorChange(sender, action, name);
    };

    ZPFileLog = new TZPFileLog(this);
    ZPFileLog->setObjectName(QStringLiteral("ZPFileLog"));

    // Watching does not need the log, so it starts before the return below can end the
    // constructor.
    if (!GetOptionStr(kOptionWatchDir).isEmpty()) StartWatching();

    // Without a configuration there is no temporary folder: nothing is logged, as nothing could be
    // written back.
    const QString folder = TDMWriteBlob::LogFolder();
    // LogFile then stays empty, which logFile and SaveAndWriteBack take as the sign that there is
    // no log.
    if (folder.isEmpty()) return;
    ZPFileLog->LogFile = folder + QStringLiteral("FileChanges.txt");
    ZPFileLog->ErrFile = folder + QStringLiteral("FileErrors.txt");
    if (!ZPFileLog->CheckWritable())
        MessageDlg(QStringLiteral("Datei \"FileChanges.txt\" konnte nicht geschrieben werden!\r\nEventuell "
                                  "besitzen sie keine Schreibrechte auf folgenden Pfad:\r\n") +
                       ZPFileLog->LogFile,
                   TMsgDlgType::Error, mbOK);
}

TDMWordHandler::~TDMWordHandler()
{
    // The store that owned the notifications may be half gone: closing here tells nobody.
    ZPWordServer->OnBeforeSave = nullptr;
    ZPWordServer->OnCloseDocument = nullptr;
    try {
        if (ZPWordServer->IsConnected()) {
            ZPWordServer->Save();
            ZPWordServer->Close();
        }
    } catch (const std::exception&) {
        // a document that cannot be saved any more stays logged and comes back by its file time
    }
    // The window is made without a parent, so nothing else here frees it, and its call-back holds
    // this handler. The pointer is null when no window was made or it is already gone.
    delete m_notify.data();
    try {
        ZPWordServer->Disconnect();
    } catch (const std::exception&) {
        // nothing is left to do with a server that fails to quit
    }
}

void TDMWordHandler::SetWordServer(TZPWordServer* Server)
{
    // Passing the present server again must end here, as it would otherwise be deleted below while
    // still in use.
    if (!Server || Server == ZPWordServer) return;
    TZPWordServer* old = ZPWordServer;
    Server->setParent(this);
    Server->setObjectName(QStringLiteral("ZPWordServer"));
    Server->SetSaveAsDoc(true);
    Server->OnBeforeSave = [this](QObject* sender, const QString& document) {
        ZPWordServerBeforeSave(sender, document);
    };
    Server->OnCloseDocument = [this](QObject* sender, const QString& document) {
        ZPWordServerCloseDocument(sender, document);
    };
    // The member changes before the old server is deleted, so it never points to a deleted object.
    ZPWordServer = Server;
    delete old;
}

void TDMWordHandler::SetCurrentFile(const QString& FileName)
{
    if (FileName == m_currentFile) return;
    m_currentFile = FileName;
    if (OnCurrentFileChanged) OnCurrentFileChanged();
}

bool TDMWordHandler::UseWordProcessor()
{
    // With the flag off the server is not even asked to connect.
    if (!m_useWord) return false;
    try {
        ZPWordServer->EnsureConnected();
        return ZPWordServer->IsConnected();
    } catch (const std::exception&) {
        // no word processor to be had: the documents open in the desktop's program
        try {
            ZPWordServer->Disconnect();
        } catch (const std::exception&) {
        }
        return false;
    }
}

void TDMWordHandler::logFile(const QVariant& Number, const QVariant& Value, const QString& FileName,
                             const QString& Kind, const QVariant& Extra)
{
    if (ZPFileLog->LogFile.isEmpty()) return;
    // A Null number, such as a current ID that was never set, is logged as 0.
    ZPFileLog->AddEntry(Number.isNull() ? 0 : Number.toInt(), Value, FileName, Kind, Extra);
}

void TDMWordHandler::openOutside(const QString& FileName, const QVariant& Number, const QVariant& Value,
                                 const QString& Kind, const QVariant& Extra)
{
    ShellOpenFile(FileName);
    logFile(Number, Value, FileName, Kind, Extra);
}

void TDMWordHandler::OpenLetter(const QString& FileName, bool SaveOnClose)
{
    SetCurrentFile(FileName);
    if (IsWordDocument(FileName) && UseWordProcessor()) {
        // A close notice arriving while Open runs must not save under the previous document's
        // setting. The new setting takes effect only once the document is open; if Open throws,
        // the flag stays false.
        m_saveOnClose = false;
        QString document;
        ZPWordServer->Open(FileName, document);
        // Close notices are matched against this list, so it holds the name the server reported,
        // not the one passed in.
        if (!m_openDocuments.contains(document)) m_openDocuments.append(document);
        SetCurrentFile(document);
        m_saveOnClose = SaveOnClose;
        logFile(m_currentID, 0, document, kSerialLetter, kSerialLetterForm);
    } else {
        openOutside(FileName, m_currentID, 0, kSerialLetter, kSerialLetterForm);
    }
}

void TDMWordHandler::AttachDataSource(const QString& FileName)
{
    // Does not start a word processor: without a connection the call has no effect.
    if (ZPWordServer->IsConnected()) ZPWordServer->SetMailMergeSource(FileName);
}

void TDMWordHandler::OpenDocument(const QVariant& ID, const QVariant& ArchivID, bool SaveOnClose,
                                  const QString& FileName, const QString& Objekt, const QVariant& Kind)
{
    if (FileName.isEmpty()) return;
    SetCurrentFile(FileName);
    if (IsWordDocument(FileName) && UseWordProcessor()) {
        m_saveOnClose = false;
        QString document;
        // An RTF file is opened under its ".doc" name, and the name reported back is the one
        // logged, so the write-back looks at that file.
        if (isRtf(FileName))
            ZPWordServer->OpenAs(FileName, asDoc(FileName), document);
        else
            ZPWordServer->Open(FileName, document);
        if (!m_openDocuments.contains(document)) m_openDocuments.append(document);
        SetCurrentFile(document);
        m_saveOnClose = SaveOnClose;
        logFile(ID, ArchivID, document, Objekt, Kind);
    } else {
        openOutside(FileName, ID, ArchivID, Objekt, Kind);
    }
}

void TDMWordHandler::documentClosed(const QString& Document)
{
    // A close can be reported twice, by the server and by CloseDocument; the second finds the name
    // gone and is ignored. Files opened outside were never listed and give no notice.
    if (!m_openDocuments.contains(Document)) return;
    // Called before the removal, so the owner still finds the document in OpenDocuments.
    if (OnDocumentClosed) OnDocumentClosed();
    m_openDocuments.removeAll(Document);
}

void TDMWordHandler::CloseDocument(const QString& FileName)
{
    if (ZPWordServer->IsConnected()) ZPWordServer->Close();
    // The store forgets the file while it is still the current one.
    documentClosed(FileName);
    SetCurrentFile(QString());
}

void TDMWordHandler::ReadDocumentProperties(const QString& FileName, const QStringList& Names,
                                            QStringList& Values)
{
    // Cleared first, so that the caller gets no values of an earlier document when the method
    // returns early.
    Values.clear();
    if (!IsWordDocument(FileName) || !UseWordProcessor()) return;
    SetCurrentFile(FileName);
    try {
        ZPWordServer->ReadCustomProperties(FileName, Names, Values);
    } catch (const std::exception&) {
        // a document without readable properties has none
        Values.clear();
    }
}

QString TDMWordHandler::GetServerVersionText()
{
    Currency version;
    try {
        version = ZPWordServer->GetServerVersion();
    } catch (const std::exception&) {
        // no version to be read is version 0
    }
    // Four decimals are trimmed to the shortest form: "16,0000" shrinks to "16," and then to "16".
    // The test for the comma keeps the zeros of a whole number such as "10".
    QString text = version.format(4, Currency::Symbol::None, Currency::Grouping::None);
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char(',')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

void TDMWordHandler::StartWatching()
{
    const QString folder = GetOptionStr(kOptionWatchDir);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    // The monitor is stopped before its folder changes, so the method can be called again while it
    // runs.
    WatchDirMonitor->SetActive(false);
    WatchDirMonitor->SetDirectory(folder);
    try {
        WatchDirMonitor->SetActive(true);
    } catch (const ERuVexaError& e) {
        // The documents work without the watched folder; the user hears why it stays silent.
        MessageDlg(e.message(), TMsgDlgType::Warning, mbOK);
    }
}

void TDMWordHandler::SaveAndWriteBack(fb::Transaction& Transaction)
{
    // Saving comes first because the write-back recognises edits by the file time. A failed save
    // only warns, and the files already on disk are still written back.
    if (ZPWordServer->IsConnected()) {
        try {
            ZPWordServer->SaveAllDocuments();
        } catch (const std::exception& e) {
            MessageDlg(messageOf(e), TMsgDlgType::Warning, mbOK);
        }
    }
    if (ZPFileLog->LogFile.isEmpty() || !ZPFileLog->HasNewEntry()) return;
    // absolutePath ends without a slash, and the writer appends its file names directly to the
    // folder.
    TDMWriteBlob writer(QFileInfo(ZPFileLog->LogFile).absolutePath() + u'/');
    QString failure;
    // The false keeps the log, so its entries remain for later runs. A single document that fails
    // goes to the error file and WriteBack still returns true; the warning appears only when the
    // run as a whole breaks off.
    if (!writer.WriteBack(Transaction, false, &failure))
        MessageDlg(QStringLiteral("Bearbeitete Dokumente konnten nicht zurückgeschrieben werden:\r\n") +
                       failure,
                   TMsgDlgType::Warning, mbOK);
}

void TDMWordHandler::ZPWordServerBeforeSave(QObject*, const QString& Document)
{
    if (OnFileSaved) OnFileSaved(Document);
}

void TDMWordHandler::ZPWordServerCloseDocument(QObject*, const QString& Document)
{
    if (!m_openDocuments.contains(Document)) return;
    // Saved before documentClosed, so the edits are on disk when the owner hears of the close.
    if (m_saveOnClose) ZPWordServer->Save();
    documentClosed(Document);
}

void TDMWordHandler::WatchDirMonitorChange(QObject*, TFileAction, const QString& FileName)
{
    // One window serves all files; it is made anew only if the earlier one was deleted.
    if (!m_notify) {
        m_notify = new TFONotifyWatchDir(nullptr);
        m_notify->StoreCallback = [this](const QString& name) { return StoreWatchedFile(name); };
    }
    // Set for each file, as StartWatching may have moved the monitor to another folder since.
    m_notify->SetWatchDir(WatchDirMonitor->Directory());
    m_notify->ShowFile(FileName);
}

TFONotifyWatchDir* TDMWordHandler::NotifyWindow() const
{
    return m_notify.data();
}

bool TDMWordHandler::StoreWatchedFile(const QString& FileName)
{
    return SendProgramMessage(MSG_WATCHDIR_FILE, FileName, this).toString().isEmpty();
}

void TDMWordHandler::ZPBefundDirChange(QObject*, const QString& FileName)
{
    // Made current first, so that the OnFileSaved handler already sees this file as the current
    // one.
    SetCurrentFile(FileName);
    if (OnFileSaved) OnFileSaved(FileName);
}
