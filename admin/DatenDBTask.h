#pragma once

#include "admin/DatenDBTaskBase.h"

#include <QString>
#include <QStringList>

class TZPStringContainer;
struct TMigration;
struct TMoveStep;
class TStringFields;
namespace fb {
class FibDataSet;
class FibQuery;
} // namespace fb
namespace data {
class DataSet;
}

// Knows every named database task and runs a list of them on the module's own connection, each task
// all or nothing: committed when it succeeded, rolled back at once when it failed (the next task starts
// clean, and a migration's marker is then still missing, so the next start runs it again).
class TDMDBTask : public TDMDBTaskBase
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBTask)

public:
    explicit TDMDBTask(QObject* owner = nullptr);
    ~TDMDBTask() override;

    // Connects (nothing runs when that fails), runs the tasks in list order and disconnects. Never
    // raises: a failing task is abandoned and the next one runs.
    void RunTasks(const QStringList& Names) override;

    // The statement of a task's SQL section (header found ignoring case); empty when there is none.
    QString SectionText(const QString& Name) const;

    // The working year and the document database name, taken from the program when the module is made
    // (in the main thread), so that the worker reads nothing of the main thread.
    int WorkingYear() const { return m_workingYear; }
    void SetWorkingYear(int Year) { m_workingYear = Year; }
    const QString& BlobDatabaseName() const { return m_blobData; }
    void SetBlobDatabaseName(const QString& Name) { m_blobData = Name; }

    TZPStringContainer* StrList = nullptr;
    fb::FibQuery* SPSql = nullptr;
    fb::FibDataSet* TAFeuer = nullptr;
    fb::FibDataSet* TAOption = nullptr;
    fb::FibDataSet* TAFang = nullptr;

    // One task; raises what the task raised.
    void RunTask(const QString& Name);
    void RunSQLTask(const QString& Name);
    void RunDBKorrektur(const QString& Name);
    void RunMigration(const TMigration& Migration);
    void RewriteBlobs();
    // Inserts or updates the OPTIONS row Name.
    void WriteMarker(const QString& Name, const QString& Value);

private:
    void ensureTransaction();
    // One step on the row in edit; true when it changed an entry of the row's string-field list.
    static bool applyStep(data::DataSet& Row, const TMoveStep& Step, TStringFields& Entries);

    int m_workingYear = 0;
    QString m_blobData;
};
