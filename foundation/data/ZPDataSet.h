#pragma once

#include "platform/firebird/FibDataSet.h"

#include <functional>

// The program's database data set. On top of the Firebird data set it adds what every screen relies on:
// a change event that marks the module modified, posting of pending edits before closing, a locate that
// does not move when the current record already matches, an open-error hook, the gross/net conversion of
// TZPCurrencyField and date fields without time.
class TZPDataSet : public fb::FibDataSet
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TDataSetNotifyEvent = data::DataSet::NotifyEvent;
    using TCanCloseEvent = std::function<void(data::DataSet& DataSet, bool& CanClose)>;
    using TDataSetErrorEvent = data::DataSet::ErrorEvent;

    explicit TZPDataSet(QObject* parent = nullptr);
    ~TZPDataSet() override;

    // Fetch every record when opening; switched on while open, fetches at once.
    bool LoadToMem() const { return m_loadToMem; }
    void SetLoadToMem(bool on);
    // Post a pending edit before the data set closes (as it does when its master moves).
    bool PostOnMasterScroll() const { return m_postOnMasterScroll; }
    void SetPostOnMasterScroll(bool on) { m_postOnMasterScroll = on; }
    // The data module the data set belongs to.
    QObject* Module() const { return m_module; }
    void SetModule(QObject* module) { m_module = module; }

    // Fired when the data set enters edit or insert state and after every deleted record.
    TNotifyEvent OnChange;
    // Fired by Post first; the handler may post or cancel by itself.
    TDataSetNotifyEvent OnPreparePost;
    // Asked before an open data set closes (CanClose true beforehand).
    TCanCloseEvent OnCanClose;
    // Decides about a database error while opening (Action "fail" beforehand): retry, abort (swallowed,
    // the data set stays closed) or fail (raised again).
    TDataSetErrorEvent OnOpenError;

    void DisarmEvents() override;

    // Computes the calculated fields of the current record again and tells the controls: for a change
    // of what the module computes them from, outside the record.
    void RecalculateFields() { Resync(); }
    void SuspendCalcFields() { m_calcSuspended = true; }
    void ResumeCalcFields() { m_calcSuspended = false; }
    bool CalcFieldsSuspended() const { return m_calcSuspended; }
    // Inserts a record holding the values of the current one, except the fields of the ";"-separated
    // list (without regard to case); the new record stays in insert state.
    void DuplicateRecord(const QString& ExcludedFields);
    // Inserts a record and assigns every field of Source's current record that exists here by name and
    // is not excluded; the new record stays in insert state.
    void InsertCopyFrom(data::DataSet& Source, const QString& ExcludedFields);
    // Updates the field definitions when needed and creates a field for every definition without one.
    void CreateMissingFields();
    // A new record takes its key field from a generator (the program's G$ID unless named) when it is made.
    void KeyFromGenerator(const QString& KeyField = QStringLiteral("ID"),
                          const QString& Generator = QStringLiteral("G$ID"));
    // Goes to the N-th record counted from the first.
    void GotoRecordNo(int N);
    // Locate that always searches, from the first record.
    virtual bool ForceLocate(const QString& KeyFields, const QVariant& KeyValues,
                             data::LocateOptions Options = {});

    void SetActive(bool active) override;
    bool Locate(const QString& keyFields, const QVariant& keyValues,
                data::LocateOptions options = {}) override;
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues,
                    const QString& resultFields) override;
    void Post() override;
    void DoSort(const QStringList& fieldNames, const QList<bool>& ascending,
                bool caseInsensitive = true) override;

    // The hourglass while sorting: the windows layer installs these (nothing happens without them).
    static void SetBusyCursorHooks(std::function<void()> begin, std::function<void()> end);

protected:
    void DataEvent(data::DataEvent event, data::Field* field = nullptr) override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoOnCalcFields() override;
    std::unique_ptr<data::Field> CreateField(const data::FieldDef& def) override;
    void InternalDelete() override;
    void GetFieldData(const data::Field& field, QVariant& value) const override;
    void SetFieldData(const data::Field& field, QVariant& value) override;
    // Money fields shown gross or with a conversion handler of their own.
    bool ConvertsFieldData(const data::Field& field) const override;
    bool ApplyDefaultValue(data::Field& field) override;

private:
    bool m_loadToMem = false;
    bool m_postOnMasterScroll = true;
    bool m_calcSuspended = false;
    bool m_forceLocate = false;
    QObject* m_module = nullptr;
};

// The match test of the ZP data sets: for every key field the key value and the field value are both
// not null, the field value converts to the key value's type, and then texts compare by the options
// (case-insensitive: upper-cased; partial key: the field value begins with the key) and all other values
// must be equal.
bool ZPRecordMatches(data::DataSet& DataSet, const QString& KeyFields, const QVariant& KeyValues,
                     data::LocateOptions Options);

// A data set's position: the record number and the value of its first field.
struct TRecordPosition
{
    int RecNo = 0;
    QVariant KeyValue;
};

// Closes and opens the data set.
void ReopenDataSet(data::DataSet* DataSet);
void SaveRecordPosition(data::DataSet* DataSet, TRecordPosition& Position);
// Returns to the stored record number and, when the first field holds another value there, locates the
// stored key (updating Position). False when there is nothing to restore, the data set is closed, the
// key is null or no longer found (Position.RecNo is then -1).
bool RestoreRecordPosition(data::DataSet* DataSet, TRecordPosition& Position);
// Sets the field (entering edit state when needed) only when its value differs.
void SetFieldValueIfChanged(data::DataSet* DataSet, const QString& FieldName, const QVariant& Value);
// Deletes from the first record until the data set is at its end.
void DeleteAllRecords(data::DataSet* DataSet);
