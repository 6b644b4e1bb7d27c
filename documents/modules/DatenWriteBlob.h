#pragma once

#include "foundation/data/DatabaseTasks.h"

#include <QList>
#include <QObject>
#include <QString>

class TZPFileLog;
struct TLogRec;

namespace fb {
class FibDataSet;
class FibQuery;
} // namespace fb

// Writes the edits made outside the program back into the database: every document file of
// "FileChanges.txt" that changed since it was handed out goes into its document row (and its finding
// is marked as changed for the mobile devices), and every flue project file of "ETUProjects.txt" that
// the flue calculation program saved gives its project identifier to the flue. An entry that fails is
// written to "FileErrors.txt" / "ETUErrors.txt" and keeps its log for a later run.
//
// Runs in the main thread (the owner's save) and in a database task's thread: it shows nothing and
// works only on the transaction it is given, which it neither commits nor ends.
class TDMWriteBlob : public QObject, public IWriteBlob
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWriteBlob)

public:
    // The logs lie in Folder (with a trailing "/"); empty: the temporary folder of the configuration.
    explicit TDMWriteBlob(const QString& Folder = QString(), QObject* owner = nullptr);
    ~TDMWriteBlob() override;

    TZPFileLog* ZPFileLog = nullptr; // documents
    TZPFileLog* ZPEtuLog = nullptr;  // projects
    fb::FibDataSet* TABefund = nullptr;
    fb::FibDataSet* TADaten = nullptr;
    fb::FibQuery* SPFangGuid = nullptr;

    // Documents, then projects. A failure of the run as a whole (not of one entry) keeps both logs, is
    // written to "FileErrors.txt" and comes back as false with its message in Failure.
    bool WriteBack(fb::Transaction& Transaction, bool ClearLogs, QString* Failure = nullptr);
    void WriteBackAll(fb::Database& Database, fb::Transaction& Transaction, bool ClearLogs) override;

    // The temporary folder of the configuration with a trailing "/"; empty without a configuration.
    static QString LogFolder();

private:
    void bind(fb::Transaction& Transaction);
    // One pass over a log: each changed entry whose number was not written in this run is written
    // (Write false: it failed); the log is cleared when asked and no entry wants to stay.
    void writeBackLog(TZPFileLog* Log, QList<int>& Written, bool FileInUseKeepsLog, bool ClearLogs,
                      bool (TDMWriteBlob::*Write)(const TLogRec&));
    void writeBackDocuments(bool ClearLogs);
    void writeBackProjects(bool ClearLogs);
    // False when the entry failed (its error line is written, nothing of it stays in the transaction).
    bool writeDocument(const TLogRec& Entry);
    void writeDocumentRows(const TLogRec& Entry);
    bool writeProject(const TLogRec& Entry);

    fb::Transaction* m_transaction = nullptr;
    QList<int> m_writtenDocuments;
    QList<int> m_writtenProjects;
    int m_savepoint = 0;
};
