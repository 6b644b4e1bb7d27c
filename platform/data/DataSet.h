#pragma once

#include "platform/data/DataTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace data {

class DataSet;
class DataSource;
class Field;
class FilterExpression;
class PackedRecords;
struct PackedRecord;

// One column a data set offers, before fields are made from it.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0; // characters of a text, decimals of a BCD column
    bool required = false;
    int precision = 0; // digits of a BCD column
    QString origin;    // "TABLE.COLUMN" when the source names one
};

class FieldDefList
{
public:
    explicit FieldDefList(DataSet* owner) : m_owner(owner) {}

    void Add(const QString& name, FieldType type, int size = 0, bool required = false);
    void Add(const FieldDef& def);
    int Count() const { return int(m_defs.size()); }
    const FieldDef& operator[](int index) const { return m_defs.at(size_t(index)); }
    int IndexOf(const QString& name) const; // without regard to case; -1 when missing
    const FieldDef* Find(const QString& name) const;
    void Clear();
    // True while the definitions describe the data set's source.
    bool Updated() const { return m_updated; }
    void SetUpdated(bool updated) { m_updated = updated; }
    // Reads the definitions from the source (a database statement) without opening the data set.
    void Update();
    std::vector<FieldDef>::const_iterator begin() const { return m_defs.begin(); }
    std::vector<FieldDef>::const_iterator end() const { return m_defs.end(); }

private:
    DataSet* m_owner;
    std::vector<FieldDef> m_defs;
    bool m_updated = false;
    // Opening a data set binds every column by name and every write binds its parameters by name, so
    // the answers of IndexOf are kept until the list changes: the first index of each name as written,
    // and of each name in lower case while every name is plain ASCII (any other name is searched).
    mutable QHash<QString, int> m_byName;
    mutable QHash<QString, int> m_byLowerName;
    mutable bool m_indexed = false;
    mutable bool m_asciiNames = false;
    void buildIndex() const;
};

// A cursor over records held in memory: the common ground of the database data set and the memory
// tables. It has the states, navigation, editing protocol, events, fields, filter, sort, bookmarks,
// locate and lookup of the data sets the windows are written against; subclasses supply the records
// (InternalOpen, FetchMore) and write changes back (InternalPost, InternalDelete).
//
// Events are plain handlers (one each, assigned like properties) and fire in this order:
//   Open:   BeforeOpen, AfterOpen, AfterScroll (when not empty)
//   Close:  BeforeClose, AfterClose
//   Insert/Append: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Edit:   BeforeEdit, AfterEdit (Edit on an empty data set inserts)
//   Post:   BeforePost, AfterPost;  Cancel: BeforeCancel, AfterCancel
//   Delete: BeforeDelete, BeforeScroll, AfterDelete, AfterScroll (Delete while inserting cancels)
//   First, Last, Next, Prior, MoveBy, RecNo, GotoBookmark, Locate: BeforeScroll, AfterScroll
// Moving, closing the edit or inserting while a record is edited first posts it when it was modified
// and cancels it otherwise (CheckBrowseMode). A failed post leaves the data set in edit or insert state
// with every typed value, so the user can correct, retry or cancel.
class DataSet : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(DataSet)

public:
    using NotifyEvent = std::function<void(DataSet& dataSet)>;
    using FilterRecordEvent = std::function<void(DataSet& dataSet, bool& accept)>;
    using ErrorEvent = std::function<void(DataSet& dataSet, const std::exception& error, DataAction& action)>;
    using ApplyDefaultEvent = std::function<void(DataSet& dataSet, Field& field, bool& applied)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // --- fields
    FieldDefList& FieldDefs() { return m_fieldDefs; }
    const std::vector<Field*>& Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    Field* FindField(const QString& name) const;
    // Raises EDatabaseError "Feld 'X' nicht gefunden" for an unknown name.
    Field* FieldByName(const QString& name) const;
    QStringList FieldNames() const;
    // One value, or a QVariantList for a ";"-separated list of names.
    QVariant FieldValues(const QString& names) const;
    void SetFieldValues(const QString& name, const QVariant& value);

    // Changes whenever the fields or their names change. No two data sets ever have the same value, so a
    // field found by name stays the answer for as long as the data set and this value stay the same.
    quint64 FieldsStamp() const { return m_fieldsStamp; }
    // Adds a field while the data set is closed: a persistent data field (bound to the column of that
    // name when the data set opens), or a calculated or lookup field.
    template <class F> F* AddField(const QString& fieldName, FieldKind kind = FieldKind::Data)
    {
        auto field = std::make_unique<F>();
        F* p = field.get();
        AddField(std::move(field), fieldName, kind);
        return p;
    }
    Field* AddField(std::unique_ptr<Field> field, const QString& fieldName, FieldKind kind = FieldKind::Data);
    void RemoveField(Field* field);
    // With it on (the default), opening creates a field for every column that has no persistent field;
    // off, only the persistent fields exist.
    bool AutoCreateFields() const { return m_autoCreateFields; }
    void SetAutoCreateFields(bool on) { m_autoCreateFields = on; }
    // Creates a field for every definition that has none (data set closed).
    void CreateFieldsForDefs();

    // --- opening and state
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Active() const { return m_state != DataSetState::Inactive; }
    virtual void SetActive(bool active);
    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    bool CanModify() const;
    bool IsEmpty();
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }

    // --- navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    // 1-based number of the current record among the records that pass the filter.
    int RecNo() const;
    void SetRecNo(int recNo);
    // All records that pass the filter (fetches every record of a database data set).
    virtual int RecordCount();
    // Reads every outstanding record of the source.
    void FetchAll();
    bool AllFetched() const { return !Active() || AllRecordsFetched(); }
    virtual void Refresh();

    // --- editing
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    void Cancel();
    void Delete();
    // Removes the current record from the records held, not from the source (a refresh or a reopen
    // brings it back); posts a pending edit first. The next record becomes the current one.
    void DropRecord();
    void CheckBrowseMode();
    void UpdateRecord();
    // Appends a record with the values in field order and posts it.
    void AppendRecord(const QVariantList& values);
    // Enters set-key state; Post or Cancel leaves it.
    void SetKey();

    // --- bookmarks
    Bookmark GetBookmark() const;
    void GotoBookmark(Bookmark bookmark);
    bool BookmarkValid(Bookmark bookmark) const;
    int CompareBookmarks(Bookmark a, Bookmark b) const;

    // --- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // --- filter: a filter text (field op constant, AND, OR, NOT, brackets; a trailing "*" in a text
    // constant compares the beginning) and the OnFilterRecord handler, both applied while Filtered.
    bool Filtered() const { return m_filtered; }
    virtual void SetFiltered(bool filtered);
    const QString& Filter() const { return m_filterText; }
    void SetFilter(const QString& text);
    FilterOptions GetFilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(FilterOptions options);

    // --- searching: key fields separated by ";", one value or a QVariantList of values.
    virtual bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
    // Locate from the first record, or binary search when the records are sorted on exactly these key
    // fields and all fetched (inSortedDataSet).
    bool LocateEx(const QString& keyFields, const QVariant& keyValues, LocateOptions options,
                  bool inSortedDataSet);
    // The value (or QVariantList of values) of ResultFields of the first matching record, null when
    // none matches; does not move.
    virtual QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // --- sorting in memory: stable, null first, texts in German order.
    virtual void DoSort(const QStringList& fieldNames, const QList<bool>& ascending,
                        bool caseInsensitive = true);
    const QStringList& SortFieldNames() const { return m_sortFields; }
    const QList<bool>& SortAscending() const { return m_sortAscending; }
    // True when the records are sorted on exactly these fields (";"-separated) and all fetched.
    bool IsSortedOn(const QString& fieldNames) const;

    // --- master: records of a detail depend on the current record of the master data source.
    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* master);

    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool on) { m_autoCalcFields = on; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The data set reads its source forward only and cannot go back to a record it left; components
    // that walk a data set back and forth refuse such a one.
    bool Unidirectional() const { return m_unidirectional; }
    void SetUnidirectional(bool on) { m_unidirectional = on; }

    // The values of one record as the fields read them: a list (edit buffers, records written in memory)
    // or a packed record read from the source. Unset when there is no record.
    struct RecordValues
    {
        const QVariantList* list = nullptr;
        const PackedRecord* packed = nullptr;
        bool IsSet() const { return list || packed; }
        qsizetype Size() const;
        // Null beyond the record's values.
        QVariant At(qsizetype index) const;
    };

    // --- for grids and other views of many records
    // Records held that pass the filter (all of a memory table; fetched so far of a database set).
    int ViewCount() const;
    // 0-based view index of the current record (of the insert position while inserting), -1 when none.
    int ActiveViewIndex() const;
    // Makes the fields read the record at a view index (calculated fields computed for it) without
    // moving the cursor and without scroll events, as a grid paints its rows.
    class RecordScope
    {
    public:
        // Calculate off: only data fields are read in the scope (searches on data fields), so the
        // calculated fields are not computed for the record.
        RecordScope(DataSet& dataSet, int viewIndex, bool calculate = true);
        ~RecordScope();
        RecordScope(const RecordScope&) = delete;
        RecordScope& operator=(const RecordScope&) = delete;

    private:
        DataSet& m_ds;
        RecordValues m_savedData;
        QVariantList* m_savedCalc;
        QVariantList m_calc;
        bool m_active = false;
    };

    // --- events
    NotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    NotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    NotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    NotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    NotifyEvent BeforeRefresh, AfterRefresh;
    NotifyEvent OnNewRecord, OnCalcFields;
    FilterRecordEvent OnFilterRecord;
    ErrorEvent OnPostError, OnDeleteError, OnEditError;
    // Runs before a field's DefaultExpression is applied on insert; applied = true skips it.
    ApplyDefaultEvent OnApplyDefaultValue;
    // Drops every event handler of the data set and of its fields. The owner of the handlers calls it
    // when it goes: a handler captures its owner, and the data set may still move (closed as a detail
    // of a master that goes first) after the owner is gone.
    virtual void DisarmEvents();

    // Field access for Field; not for other callers.
    QVariant GetFieldValue(const Field& field) const;
    // Whether GetFieldValue would give null, without copying the value.
    bool FieldIsNull(const Field& field) const;
    // The value GetFieldValue would give, where the data set holds it, when the read hook leaves it as it
    // is (ConvertsFieldData false); null when it must be read through GetFieldValue. Valid until the
    // record or its values change: the number getters of the fields read it at once instead of a copy.
    const QVariant* StoredFieldValue(const Field& field) const;
    // The text a data field holds in the record its fields read, where it lies: in UTF-16 (utf16, true
    // returned with latin1Form false) or one byte per Latin-1 character (latin1, latin1Form true). False
    // when the value is null or not held as a text.
    bool FieldText(const Field& field, QStringView& utf16, QLatin1StringView& latin1, bool& latin1Form) const;
    QVariant GetOldFieldValue(const Field& field) const;
    void SetFieldValue(Field& field, QVariant value);
    void NotifyFieldPropertyChanged(Field& field, bool layoutAffected);
    void FocusField(Field& field);

protected:
    // A record as held: the values of the columns in field-definition order, either as a list or, as
    // read from the source and not changed since, packed in the data set's record store (values empty).
    struct Row
    {
        QVariantList values;
        const PackedRecord* packed = nullptr;
        Bookmark id = 0;
    };

    // --- what subclasses supply
    // Makes the source available and fills FieldDefs (unless Updated); records come through FetchMore
    // or AppendFetchedRow.
    virtual void InternalOpen() {}
    virtual void InternalClose() {}
    // Fills FieldDefs from the source without opening.
    virtual void InitFieldDefs() {}
    // Appends up to count further records through AppendFetchedRow; false when the source is exhausted.
    virtual bool FetchMore(int count);
    virtual bool AllRecordsFetched() const { return true; }
    // Writes the edit buffer to the source (may update it, for example with re-read values).
    virtual void InternalPost();
    // Removes the current record from the source.
    virtual void InternalDelete() {}
    virtual void InternalEdit() {}
    // Re-reads records; the base re-applies the filter.
    virtual void InternalRefresh();
    virtual void InternalInitRecord(QVariantList& values);
    virtual bool CanModifyData() const { return true; }
    // The master data source's record changed (or the master opened); the master closed.
    virtual void MasterChanged() {}
    virtual void MasterDisabled() {}
    // The field a column gets when no persistent field exists for it.
    virtual std::unique_ptr<Field> CreateField(const FieldDef& def);
    // Hooks around every read and write of a field value. GetFieldData converts a value that is not null
    // into one that is not null either, and leaves null as it is: FieldIsNull does not ask it.
    virtual void GetFieldData(const Field& field, QVariant& value) const;
    virtual void SetFieldData(const Field& field, QVariant& value);
    // Whether GetFieldData may change a value of that field. A subclass that overrides GetFieldData
    // overrides this too, so that reads without a copy (StoredFieldValue) go through its conversion.
    virtual bool ConvertsFieldData(const Field& field) const;
    // Applies a field's default on insert (OnApplyDefaultValue, then the DefaultExpression); true when
    // a default was set.
    virtual bool ApplyDefaultValue(Field& field);
    // Sets a field to the literal of its DefaultExpression: a quoted text, a number, NULL, TRUE, FALSE,
    // CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP (also TODAY, NOW).
    bool ApplyDefaultExpression(Field& field);
    // Every notification passes here before it reaches the data sources.
    virtual void DataEvent(data::DataEvent event, Field* field = nullptr);

    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();

    // --- for subclasses
    void AppendFetchedRow(QVariantList&& values);
    // Appends a record that the subclass packed into Records().
    void AppendFetchedRecord(const PackedRecord* record);
    // Where a subclass packs the records it reads; cleared with the rows.
    PackedRecords& Records() { return *m_records; }
    void ClearRows();
    int ColumnCount() const { return m_fieldDefs.Count(); }
    // The record being inserted or edited.
    QVariantList& EditBuffer() { return m_editBuffer; }
    // The values of the current record as held (before editing began); a packed record becomes a list.
    const QVariantList* CurrentRowValues();
    // The held values of the current record, for a subclass that re-read them.
    QVariantList* CurrentRowForUpdate();
    // The held values of the record of a bookmark, likewise; null when the view does not hold it.
    QVariantList* RowForUpdate(Bookmark bookmark);
    // Puts the cursor on a view index without events (after the records were read again).
    void SetCursor(int viewIndex);
    bool EnsureViewIndex(int viewIndex) { return EnsureView(viewIndex); }
    // Runs an operation; on failure the error handler decides (fail, abort, retry).
    void CheckOperation(const std::function<void()>& operation, const ErrorEvent& handler);
    void CheckActive() const;
    void CheckInactive() const;
    void CheckRequiredFields();
    // Re-reads the calculated fields of the current record and tells the controls.
    void Resync();
    void CalculateFields(RecordValues values, QVariantList& calc);
    // Computes the calculated fields of the current (or edited) record again.
    void CalculateCurrentFields();
    bool HasCalcFields() const { return m_calcFieldCount > 0; }
    // Called while open: view positions are rebuilt after the records changed as a whole.
    void RebuildView();
    // Moves to a view index with scroll events (true when found).
    void MoveToViewIndex(int index);
    int FindRecord(const QList<Field*>& fields, const QVariantList& values, LocateOptions options,
                   bool sorted);
    QList<Field*> FieldList(const QString& names) const;
    static QVariantList KeyValueList(const QVariant& keyValues, int count);
    // The match rule of the search: null matches null; texts by the options; others equal after
    // conversion to the field's type.
    static bool FieldMatches(const Field& field, const QVariant& fieldValue, const QVariant& key,
                             LocateOptions options);
    bool Destroying() const { return m_destroying; }
    // Subclasses call it first in their destructor, while their own parts still exist.
    void DestroyingClose();

    // Records held (in the current order), the filtered view of them and the cursor.
    std::vector<Row> m_rows;
    static constexpr int kFetchBatch = 256;

private:
    friend class Field;
    friend class DataSource;
    friend class FieldDefList;
    class MasterLink;

    void OpenCursor();
    void CloseCursor();
    void BindFields();
    void RebuildFieldIndex();
    void SetState(DataSetState state);
    void BeginInsertAppend(bool append);
    void StoreEditBuffer();
    // Takes the current row out of the rows held and the view; the cursor stays in range.
    void RemoveCurrentRow();
    // The value of a data column in the active record (null beyond its values).
    QVariant ActiveValue(int index) const;
    // The list that holds the values of the active record; null when there is no active record or it is a
    // packed record of a scope.
    const QVariantList* ActiveList() const;
    static RecordValues RowValues(const Row& row);
    // The current record; a packed one is read into one of a few lists kept for the records that were
    // current last, so that repeated reads of its fields, and passes over a few records again and again,
    // copy values instead of decoding them again.
    RecordValues CurrentRecord() const;
    const QVariantList* UnpackedValues(const PackedRecord* record) const;
    // The current row as a list that can be changed (a packed one is unpacked for good).
    QVariantList* MaterializeCurrentRow();
    QVariantList* MaterializeRow(int viewIndex);
    QVariantList* ActiveCalc() const;
    int RowIndex(int viewIndex) const { return m_useView ? m_view[size_t(viewIndex)] : viewIndex; }
    const Row& RowAt(int viewIndex) const { return m_rows[size_t(RowIndex(viewIndex))]; }
    bool EnsureView(int viewIndex);
    bool PassesFilter(RecordValues values);
    bool FilterActive() const;
    int ViewIndexOf(Bookmark bookmark) const;
    void AddDataSource(data::DataSource* source);
    void RemoveDataSource(data::DataSource* source);
    void NotifySources(data::DataEvent event, Field* field);
    void PositionAt(int viewIndex, bool scrolled);
    bool RowMatches(int viewIndex, const QList<Field*>& fields, const QVariantList& values,
                    LocateOptions options);
    int FindSorted(const QList<Field*>& fields, const QVariantList& values);
    [[noreturn]] void Raise(const QString& message) const;

    FieldDefList m_fieldDefs;
    std::vector<std::unique_ptr<Field>> m_ownedFields;
    std::vector<Field*> m_fields;
    QHash<QString, Field*> m_fieldsByName;      // as written
    QHash<QString, Field*> m_fieldsByUpperName; // upper-cased
    quint64 m_fieldsStamp = 0;
    int m_calcFieldCount = 0;
    bool m_autoCreateFields = true;

    DataSetState m_state = DataSetState::Inactive;
    std::vector<int> m_view;
    bool m_useView = false;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    Bookmark m_nextId = 0;
    mutable QHash<Bookmark, int> m_bookmarkIndex;
    mutable bool m_bookmarkIndexValid = false;

    QVariantList m_editBuffer;
    QVariantList m_keyBuffer;
    QVariantList m_calcBuffer;
    int m_insertPos = -1;
    bool m_modified = false;
    RecordValues m_tempData;
    std::unique_ptr<PackedRecords> m_records;
    struct Unpacked
    {
        const PackedRecord* record = nullptr;
        QVariantList values;
        quint64 used = 0;
    };
    mutable std::array<Unpacked, 8> m_unpacked;
    mutable Unpacked* m_lastUnpacked = nullptr;
    mutable quint64 m_unpackClock = 0;
    QVariantList* m_tempCalc = nullptr;

    bool m_filtered = false;
    QString m_filterText;
    FilterOptions m_filterOptions;
    std::unique_ptr<FilterExpression> m_filterExpr;

    QStringList m_sortFields;
    QList<bool> m_sortAscending;
    bool m_sortCaseInsensitive = true;
    bool m_sortValid = false; // the held order still follows m_sortFields

    int m_disableCount = 0;
    bool m_pendingChange = false;
    bool m_pendingLayout = false;
    DataSetState m_disabledState = DataSetState::Inactive;
    QList<data::DataSource*> m_sources;
    std::unique_ptr<MasterLink> m_masterLink;

    bool m_autoCalcFields = true;
    int m_tag = 0;
    bool m_unidirectional = false;
    bool m_destroying = false;
};

} // namespace data
