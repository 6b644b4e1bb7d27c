#pragma once

#include "documents/modules/IWordHandler.h"
#include "interfaces/documents/DirMonitor.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class TFONotifyWatchDir;
class TZPFileLog;
class TZPWordServer;

namespace fb {
class Transaction;
}

// Opens the documents of a store in the word processor (when option 117 lets it and one can be
// started) or in the desktop's program, remembers which are open in the word processor, and writes down
// every file it hands out in "FileChanges.txt" of the configuration's temporary folder, so that edits
// come back when the owner saves. The word processor here tells of a save only by the file's time and
// of a close only when its process ends; a file opened in it is therefore logged too, and its edits
// come back by the file time even when no notice arrived.
//
// It also watches the folder of option 150: each new or changed file is announced in "Benachrichtigung",
// whose OK hands the file to the open object (MSG_WATCHDIR_FILE).
class TDMWordHandler : public QObject, public IWordHandler
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWordHandler)

public:
    // Starts watching when option 150 names a folder; sets up the log and shows an error box when it
    // cannot be written.
    explicit TDMWordHandler(QObject* owner = nullptr);
    // Saves and closes the active document, frees the notification window and disconnects the server.
    ~TDMWordHandler() override;

    TZPWordServer* ZPWordServer = nullptr;
    TDirMonitor* WatchDirMonitor = nullptr;
    TZPFileLog* ZPFileLog = nullptr;

    // Puts in another server (tests put in one that starts no program); the handler owns it.
    void SetWordServer(TZPWordServer* Server);

    // IWordHandler
    void OpenLetter(const QString& FileName, bool SaveOnClose) override;
    void AttachDataSource(const QString& FileName) override;
    void OpenDocument(const QVariant& ID, const QVariant& ArchivID, bool SaveOnClose, const QString& FileName,
                      const QString& Objekt, const QVariant& Kind) override;
    void CloseDocument(const QString& FileName) override;
    void ReadDocumentProperties(const QString& FileName, const QStringList& Names,
                                QStringList& Values) override;
    QString GetServerVersionText() override;

    // False unless the use-word flag is set; otherwise whether the server is (or now gets) connected.
    bool UseWordProcessor();
    void SetUseWord(bool Value) { m_useWord = Value; }
    bool UseWord() const { return m_useWord; }
    void SetCurrentID(const QVariant& ID) { m_currentID = ID; }
    QVariant CurrentID() const { return m_currentID; }
    void SetSaveOnClose(bool Value) { m_saveOnClose = Value; }
    bool SaveOnClose() const { return m_saveOnClose; }
    QString CurrentFile() const { return m_currentFile; }
    // Tells the current-file-changed notification when the name differs.
    void SetCurrentFile(const QString& FileName);
    // The documents open in the word processor, as it names them.
    const QStringList& OpenDocuments() const { return m_openDocuments; }
    // Points the monitor at the folder of option 150 when that folder exists.
    void StartWatching();
    // Saves the documents open in the word processor (a failure is shown as a warning), then writes the
    // logged files that changed back on the transaction; a failed write-back is shown as a warning.
    void SaveAndWriteBack(fb::Transaction& Transaction);

    // The notifications of the owning store.
    std::function<void(const QString& FileName)> OnFileSaved;
    std::function<void()> OnDocumentClosed;
    std::function<void()> OnCurrentFileChanged;

    // Published handlers.
    void ZPWordServerBeforeSave(QObject* Sender, const QString& Document);
    void ZPWordServerCloseDocument(QObject* Sender, const QString& Document);
    void WatchDirMonitorChange(QObject* Sender, TFileAction Action, const QString& FileName);
    // A file of the findings folder changed: it becomes current and goes to the file-saved notification.
    void ZPBefundDirChange(QObject* Sender, const QString& FileName);

    // The notification window; nullptr before the first file arrived.
    TFONotifyWatchDir* NotifyWindow() const;
    // The call-back of the notification window: MSG_WATCHDIR_FILE with the full name; stored when
    // the answer is empty.
    bool StoreWatchedFile(const QString& FileName);

private:
    void openOutside(const QString& FileName, const QVariant& Number, const QVariant& Value,
                     const QString& Kind, const QVariant& Extra);
    void logFile(const QVariant& Number, const QVariant& Value, const QString& FileName, const QString& Kind,
                 const QVariant& Extra);
    void documentClosed(const QString& Document);

    QString m_currentFile;
    QStringList m_openDocuments;
    bool m_saveOnClose = false;
    bool m_useWord = false;
    QVariant m_currentID;
    QPointer<TFONotifyWatchDir> m_notify;
};
