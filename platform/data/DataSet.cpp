/*
 * Holds the records of a data set in memory and presents one at a time to fields, filters and
 * controls. Opening calls InternalOpen, binds fields to column definitions and fetches rows on
 * demand into m_rows, packed or as value lists. With a filter, m_view lists the rows that pass;
 * m_cur is a position in that view, or in m_rows without one. Field reads go through ActiveList,
 * which chooses between a temporary record, the edit buffer, the key buffer and the held row.
 * Edits stay in m_editBuffer until Post stores them, and DataEvent passes changes on to the
 * attached sources.
 */
#include "platform/data/DataSet.h"

#include "platform/core/PackedRecords.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/GermanFormat.h"
#include "platform/data/Variants.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>

namespace data {

namespace {

// The messages contain umlauts, so each throw converts them with QString::fromUtf8 and not with a
// Latin-1 conversion.
const char* const kNotEditing = "Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus";
const char* const kClosed = "Operation kann bei einer geschlossenen Datenmenge nicht ausgeführt werden";
const char* const kOpen = "Operation kann bei einer geöffneten Datenmenge nicht ausgeführt werden";
const char* const kEmpty = "Operation kann bei einer leeren Datenmenge nicht ausgeführt werden";
const char* const kReadOnly = "Eine schreibgeschützte Datenmenge kann nicht geändert werden";

// Decides which columns are compared as text: RowMatches and FieldMatches compare strings for
// them, DoSort uses collation keys, and BindFields passes on their size even when it is 0.
bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::Memo;
}

// The counter is shared by all data sets and atomic, so no two field lists get the same stamp, not
// even those of different data sets on different threads. The first stamp handed out is 1.
quint64 nextFieldsStamp()
{
    static std::atomic<quint64> stamp{0};
    return ++stamp;
}

} // namespace

// ------------------------------------------------------------------------------------ FieldDefList

void FieldDefList::Add(const QString& name, FieldType type, int size, bool required)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    Add(d);
}

// Refused while the owner is open, because bound fields address their columns by position in this
// list. The name index is only marked as outdated and is built again by the next IndexOf, so
// adding many definitions costs one rebuild.
void FieldDefList::Add(const FieldDef& def)
{
    if (m_owner && m_owner->Active()) throw EDatabaseError(QString::fromUtf8(kOpen));
    m_defs.push_back(def);
    m_indexed = false;
}

namespace {

// Needed because plain lower-casing is a reliable substitute for a case-insensitive comparison
// only within ASCII.
bool isAsciiName(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

// Builds two maps that give the same answer as a linear search for the first name equal without
// regard to case. With the definitions "Id" and "ID", the lower-case map holds "id" for 0, and the
// exact map sends both spellings to 0, not "ID" to 1.
void FieldDefList::buildIndex() const
{
    m_byName.clear();
    m_byLowerName.clear();
    m_asciiNames =
        std::all_of(m_defs.begin(), m_defs.end(), [](const FieldDef& d) { return isAsciiName(d.name); });
    // Without regard to case a name outside ASCII may equal an ASCII one (the Kelvin sign and "k"):
    // such lists are searched as before.
    if (m_asciiNames) {
        for (size_t i = 0; i < m_defs.size(); ++i) {
            const QString lower = m_defs[i].name.toLower();
            auto first = m_byLowerName.constFind(lower);
            // The first definition of a name wins; a later one that differs only in case takes
            // over the position stored here.
            if (first == m_byLowerName.constEnd()) first = m_byLowerName.insert(lower, int(i));
            if (!m_byName.contains(m_defs[i].name)) m_byName.insert(m_defs[i].name, first.value());
        }
    }
    m_indexed = true;
}

// Returns the position of the first definition whose name matches without regard to case, or -1.
// The exact map is tried first because it saves lower-casing the name. A name outside ASCII falls
// through to the linear search even if all definitions are ASCII, since it may still equal one of
// them.
int FieldDefList::IndexOf(const QString& name) const
{
    if (!m_indexed) buildIndex();
    if (m_asciiNames) {
        const auto exact = m_byName.constFind(name);
        if (exact != m_byName.constEnd()) return exact.value();
        if (isAsciiName(name)) return m_byLowerName.value(name.toLower(), -1);
    }
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// The pointer leads into m_defs, so a later Add or Clear can leave it dangling.
const FieldDef* FieldDefList::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[size_t(i)];
}

void FieldDefList::Clear()
{
    m_defs.clear();
    m_updated = false;
    m_indexed = false;
}

// Asks the owner for its definitions only while it is closed; for an open owner the existing ones
// are kept and merely marked as up to date.
void FieldDefList::Update()
{
    if (m_owner && !m_owner->Active()) m_owner->InitFieldDefs();
    m_updated = true;
}

// -------------------------------------------------------------------------------------- MasterLink

// The detail's link to its master data source: every move or change of the master's record asks the
// detail to follow.
class DataSet::MasterLink : public DataLink
{
public:
    explicit MasterLink(data::DataSet& detail) : m_detail(detail) {}

protected:
    // Also covers the master being closed or the link losing its source: the detail is then told
    // to stop following instead of being moved.
    void ActiveChanged() override
    {
        if (Active())
            m_detail.MasterChanged();
        else
            m_detail.MasterDisabled();
    }
    void RecordChanged(Field* field) override
    {
        // A change of a single field of the master is ignored here; the detail follows when the
        // notice concerns the record as a whole, which is the case without a field.
        if (!field && Active()) m_detail.MasterChanged();
    }

private:
    data::DataSet& m_detail;
};

// ----------------------------------------------------------------------------------------- DataSet

DataSet::DataSet(QObject* parent)
    : QObject(parent), m_fieldDefs(this), m_fieldsStamp(nextFieldsStamp()),
      m_records(std::make_unique<PackedRecords>())
{
}

// The state is set to Inactive before the link and the sources are touched, so whoever is called
// back from here finds a closed data set. The cursor is not closed here; that is the job of
// DestroyingClose or SetActive.
DataSet::~DataSet()
{
    m_destroying = true;
    m_state = DataSetState::Inactive;
    m_masterLink.reset();
    // NotifyActive may call back into this object, so the list is emptied first and a copy is
    // walked.
    const QList<data::DataSource*> sources = m_sources;
    m_sources.clear();
    for (data::DataSource* s : sources) {
        s->m_dataSet = nullptr;
        s->NotifyActive();
    }
    // Fields are cut loose before the members are destroyed, so that none of them holds a pointer
    // to a data set that is half gone.
    for (auto& f : m_ownedFields)
        f->m_dataSet = nullptr;
}

// Closes the cursor without events: m_destroying is set and the state is changed directly, not
// through SetState, so neither handlers nor sources are called. Errors of CloseCursor are
// swallowed, because an exception must not leave a destructor.
void DataSet::DestroyingClose()
{
    m_destroying = true;
    if (!Active()) return;
    m_state = DataSetState::Inactive;
    try {
        CloseCursor();
    } catch (...) {
        // the source is going away with the object; nothing is left to report to
    }
}

// Puts the object name in front of the message when there is one, so "Orders" gives "Orders: ..."
// and an unnamed data set gives the bare message. It does not return.
void DataSet::Raise(const QString& message) const
{
    const QString name = objectName();
    throw EDatabaseError(name.isEmpty() ? message : name + QStringLiteral(": ") + message);
}

void DataSet::CheckActive() const
{
    if (!Active()) Raise(QString::fromUtf8(kClosed));
}

void DataSet::CheckInactive() const
{
    if (Active()) Raise(QString::fromUtf8(kOpen));
}

// --- fields

Field* DataSet::FindField(const QString& name) const
{
    auto it = m_fieldsByName.constFind(name);
    if (it != m_fieldsByName.constEnd()) return it.value();
    it = m_fieldsByUpperName.constFind(name.toUpper());
    return it == m_fieldsByUpperName.constEnd() ? nullptr : it.value();
}

// The raising counterpart of FindField: the result is never null, so callers may use it without a
// test.
Field* DataSet::FieldByName(const QString& name) const
{
    Field* f = FindField(name);
    if (!f) Raise(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return f;
}

QStringList DataSet::FieldNames() const
{
    QStringList out;
    for (Field* f : m_fields)
        out << f->FieldName();
    return out;
}

// The presence of a semicolon decides the form of the result: "A" gives the bare value, while
// "A;B" gives a list of two values in the order of the names. CalculateFields hands this result
// straight to Lookup, whose KeyValueList accepts both forms.
QVariant DataSet::FieldValues(const QString& names) const
{
    if (!names.contains(u';')) return FieldByName(names.trimmed())->Value();
    QVariantList out;
    for (Field* f : FieldList(names))
        out << f->Value();
    return out;
}

void DataSet::SetFieldValues(const QString& name, const QVariant& value)
{
    FieldByName(name)->SetValue(value);
}

// Takes ownership of the field and returns a borrowed pointer to it. Only possible while closed;
// the field gets its column or calculated index later, in BindFields. A name that matches an
// existing field apart from case counts as a duplicate and raises before anything is changed.
Field* DataSet::AddField(std::unique_ptr<Field> field, const QString& fieldName, FieldKind kind)
{
    CheckInactive();
    if (FindField(fieldName)) Raise(QStringLiteral("Feld '%1' ist bereits vorhanden").arg(fieldName));
    Field* f = field.get();
    f->m_dataSet = this;
    f->m_fieldName = fieldName;
    f->m_kind = kind;
    m_ownedFields.push_back(std::move(field));
    m_fields.push_back(f);
    // The new field comes last, so adding it to the index gives what a rebuild would: opening a data
    // set of many columns adds them one by one, and a rebuild per column made that quadratic.
    m_fieldsStamp = nextFieldsStamp();
    if (!m_fieldsByName.contains(fieldName)) m_fieldsByName.insert(fieldName, f);
    const QString upper = fieldName.toUpper();
    if (!m_fieldsByUpperName.contains(upper)) m_fieldsByUpperName.insert(upper, f);
    return f;
}

// Destroys the field if this data set owns it, so the caller's pointer is dead afterwards. It
// leaves m_fields first, so that no dangling pointer is left in the list from which the index is
// rebuilt.
void DataSet::RemoveField(Field* field)
{
    CheckInactive();
    m_fields.erase(std::remove(m_fields.begin(), m_fields.end(), field), m_fields.end());
    auto it = std::find_if(m_ownedFields.begin(), m_ownedFields.end(),
                           [&](const auto& p) { return p.get() == field; });
    if (it != m_ownedFields.end()) m_ownedFields.erase(it);
    RebuildFieldIndex();
}

// Creates a field for each definition that has none yet. Unlike BindFields it does not mark them
// as auto-created, so later openings treat them as persistent: they must then find their column,
// or the opening fails.
void DataSet::CreateFieldsForDefs()
{
    CheckInactive();
    if (!m_fieldDefs.Updated()) m_fieldDefs.Update();
    for (const FieldDef& def : m_fieldDefs) {
        if (FindField(def.name)) continue;
        std::unique_ptr<Field> f = CreateField(def);
        f->SetSize(def.size);
        f->SetOrigin(def.origin);
        f->SetRequired(def.required);
        AddField(std::move(f), def.name, FieldKind::Data);
    }
}

std::unique_ptr<Field> DataSet::CreateField(const FieldDef& def)
{
    return CreateDefaultField(def.type);
}

// Takes a new stamp and fills both maps again from m_fields in order; the first field of a name
// keeps the entry in either map.
void DataSet::RebuildFieldIndex()
{
    m_fieldsStamp = nextFieldsStamp();
    m_fieldsByName.clear();
    m_fieldsByUpperName.clear();
    for (Field* f : m_fields) {
        if (!m_fieldsByName.contains(f->FieldName())) m_fieldsByName.insert(f->FieldName(), f);
        const QString upper = f->FieldName().toUpper();
        if (!m_fieldsByUpperName.contains(upper)) m_fieldsByUpperName.insert(upper, f);
    }
}

// Connects fields to columns after InternalOpen has supplied the definitions. Persistent data
// fields take their columns first, then fields kept from an earlier opening, then new ones fill
// the gaps. At the end m_fields holds the data fields in column order, followed by the calculated
// and lookup fields, each with either m_dataIndex or m_calcIndex set and the other at -1.
void DataSet::BindFields()
{
    const int defCount = m_fieldDefs.Count();
    std::vector<Field*> bound(size_t(defCount), nullptr);
    std::vector<Field*> others;
    bool anyPersistentData = false;
    // persistent data fields claim their columns first
    for (auto& p : m_ownedFields) {
        Field* f = p.get();
        if (f->m_kind != FieldKind::Data) {
            others.push_back(f);
            continue;
        }
        if (f->m_autoCreated) continue;
        anyPersistentData = true;
        const int idx = m_fieldDefs.IndexOf(f->FieldName());
        // Raised before anything has been changed, so a failed opening leaves the fields as they
        // were.
        if (idx < 0) Raise(QStringLiteral("Feld '%1' nicht gefunden").arg(f->FieldName()));
        bound[size_t(idx)] = f;
    }
    // Once persistent data fields exist, the columns without one stay without a field, unless
    // m_autoCreateFields asks for them as well.
    const bool autoCreate = m_autoCreateFields || !anyPersistentData;
    // fields created earlier are kept when their column is still there, so that pointers held by
    // callers survive a reopen
    std::vector<Field*> stale;
    for (auto& p : m_ownedFields) {
        Field* f = p.get();
        if (f->m_kind != FieldKind::Data || !f->m_autoCreated) continue;
        const int idx = m_fieldDefs.IndexOf(f->FieldName());
        // The definition's type and size are compared with those remembered when the field was
        // created, not with the field's own properties, which may have been changed since. A
        // column that turned from size 20 to 30 thus gets a new field.
        if (!autoCreate || idx < 0 || bound[size_t(idx)] || m_fieldDefs[idx].type != f->m_defType ||
            m_fieldDefs[idx].size != f->m_defSize) {
            stale.push_back(f);
            continue;
        }
        bound[size_t(idx)] = f;
    }
    // Collected first and erased afterwards, because erasing inside the loop over m_ownedFields
    // would invalidate its iterator.
    for (Field* f : stale) {
        auto it = std::find_if(m_ownedFields.begin(), m_ownedFields.end(),
                               [&](const auto& p) { return p.get() == f; });
        m_ownedFields.erase(it);
    }
    if (autoCreate) {
        for (int i = 0; i < defCount; ++i) {
            if (bound[size_t(i)]) continue;
            const FieldDef& def = m_fieldDefs[i];
            std::unique_ptr<Field> f = CreateField(def);
            f->m_dataSet = this;
            f->m_fieldName = def.name;
            f->m_kind = FieldKind::Data;
            f->m_autoCreated = true;
            f->m_defType = def.type;
            f->m_defSize = def.size;
            // A size of 0 is passed on for text columns only; for other types the field keeps the
            // size it was created with.
            if (def.size > 0 || isTextType(def.type)) f->SetSize(def.size);
            f->SetOrigin(def.origin);
            f->SetRequired(def.required);
            bound[size_t(i)] = f.get();
            m_ownedFields.push_back(std::move(f));
        }
    }
    // A reopen usually binds the very fields it had: their names are indexed already.
    std::vector<Field*> before;
    // The swap leaves m_fields empty for refilling and keeps the old order for the comparison at
    // the end.
    before.swap(m_fields);
    for (int i = 0; i < defCount; ++i) {
        if (Field* f = bound[size_t(i)]) {
            f->m_dataIndex = i;
            f->m_calcIndex = -1;
            m_fields.push_back(f);
        }
    }
    m_calcFieldCount = 0;
    for (Field* f : others) {
        f->m_dataIndex = -1;
        // Numbers the calculated and lookup fields from 0; this is their place in m_calcBuffer,
        // and m_calcFieldCount ends up as the length that buffer needs.
        f->m_calcIndex = m_calcFieldCount++;
        m_fields.push_back(f);
    }
    // The pointer comparison alone is not enough: a new field may have been allocated at the
    // address of one just destroyed, and the lists would look equal although the field is another
    // one. Any stale field therefore forces a rebuild.
    if (m_fields != before || !stale.empty()) RebuildFieldIndex();
}

// --- value access

qsizetype DataSet::RecordValues::Size() const
{
    return list ? list->size() : PackedRecords::Count(packed);
}

QVariant DataSet::RecordValues::At(qsizetype index) const
{
    // An index outside the list yields a null value instead of failing, so a record shorter than
    // the column count reads as null at its end.
    if (list) return index >= 0 && index < list->size() ? list->at(index) : QVariant();
    return PackedRecords::Value(packed, int(index));
}

// Returns the row in the form it is held in, without unpacking. The result points into the row, so
// it must not be used after m_rows has been changed.
DataSet::RecordValues DataSet::RowValues(const Row& row)
{
    RecordValues r;
    if (row.packed)
        r.packed = row.packed;
    else
        r.list = &row.values;
    return r;
}

// Gives the current record as a value list even when it is held packed, which Edit relies on when
// it copies the list. Without a current record the result is unset, and CalculateFields then
// delivers nulls.
DataSet::RecordValues DataSet::CurrentRecord() const
{
    if (m_cur < 0 || m_cur >= ViewCount()) return {};
    const Row& row = RowAt(m_cur);
    RecordValues r;
    r.list = row.packed ? UnpackedValues(row.packed) : &row.values;
    return r;
}

// Small cache of unpacked records with replacement of the least recently used one. Records are
// recognised by address, which is why ClearRows has to empty the entries. The returned list
// belongs to its slot and is overwritten once the slot is reused for another record.
const QVariantList* DataSet::UnpackedValues(const PackedRecord* record) const
{
    // The entry need not be marked as used again: it got the highest clock value when it became
    // m_lastUnpacked, and no other entry has been marked since.
    if (m_lastUnpacked && m_lastUnpacked->record == record) return &m_lastUnpacked->values;
    Unpacked* oldest = &m_unpacked[0];
    for (Unpacked& u : m_unpacked) {
        if (u.record == record) {
            u.used = ++m_unpackClock;
            m_lastUnpacked = &u;
            return &u.values;
        }
        if (u.used < oldest->used) oldest = &u;
    }
    // forgotten first, so that a failure leaves no half-read list taken for the record
    oldest->record = nullptr;
    PackedRecords::Values(record, oldest->values);
    oldest->record = record;
    oldest->used = ++m_unpackClock;
    m_lastUnpacked = oldest;
    return &oldest->values;
}

QVariantList* DataSet::MaterializeCurrentRow()
{
    return MaterializeRow(m_cur);
}

// Turns a packed row into one with its own value list, so that it can be changed. Returns null for
// a position outside the view. The pointer stays good only as long as m_rows is not changed.
QVariantList* DataSet::MaterializeRow(int viewIndex)
{
    if (viewIndex < 0 || viewIndex >= ViewCount()) return nullptr;
    Row& row = m_rows[size_t(RowIndex(viewIndex))];
    if (row.packed) {
        // Unpacked before the packed pointer is dropped, so a failure here leaves a row that can
        // still be read.
        PackedRecords::Values(row.packed, row.values);
        row.packed = nullptr;
    }
    return &row.values;
}

const QVariantList* DataSet::CurrentRowValues()
{
    return MaterializeCurrentRow();
}

QVariantList* DataSet::CurrentRowForUpdate()
{
    QVariantList* values = MaterializeCurrentRow();
    // The caller may change a sort column through the pointer, so the order is no longer relied
    // upon and FindRecord goes back to searching record by record.
    if (values) m_sortValid = false;
    return values;
}

QVariantList* DataSet::RowForUpdate(Bookmark bookmark)
{
    QVariantList* values = MaterializeRow(ViewIndexOf(bookmark));
    if (values) m_sortValid = false;
    return values;
}

// Moves the position without events and without recalculating fields; that is left to the caller.
// The index is clamped: with 5 records, 9 becomes 4 and -3 becomes 0. Both end flags are set only
// for an empty view.
void DataSet::SetCursor(int viewIndex)
{
    const int count = ViewCount();
    m_cur = count == 0 ? -1 : std::clamp(viewIndex, 0, count - 1);
    m_bof = count == 0;
    m_eof = count == 0;
}

// Chooses the values that fields read at this moment. A temporary record set by a scope, the
// filter or the calculation goes before everything else, then comes the state. Null is returned
// for a packed temporary record too, so callers must deal with that case before calling, as
// ActiveValue does.
const QVariantList* DataSet::ActiveList() const
{
    if (m_tempData.IsSet()) return m_tempData.list;
    switch (m_state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        return &m_editBuffer;
    case DataSetState::SetKey:
        return &m_keyBuffer;
    case DataSetState::Inactive:
        return nullptr;
    default: {
        if (m_cur < 0 || m_cur >= ViewCount()) return nullptr;
        const Row& row = RowAt(m_cur);
        return row.packed ? UnpackedValues(row.packed) : &row.values;
    }
    }
}

QVariant DataSet::ActiveValue(int index) const
{
    if (m_tempData.IsSet() && !m_tempData.list) return m_tempData.At(index);
    const QVariantList* values = ActiveList();
    return values && index < values->size() ? values->at(index) : QVariant();
}

// Tests the stored value without the conversion by GetFieldData and without copying it. A field
// that is bound to neither a column nor a calculated slot counts as null.
bool DataSet::FieldIsNull(const Field& field) const
{
    if (field.m_dataIndex >= 0) {
        const int index = field.m_dataIndex;
        if (m_tempData.IsSet() && !m_tempData.list) return IsNullValue(m_tempData.At(index));
        const QVariantList* values = ActiveList();
        return !values || index >= values->size() || IsNullValue(values->at(index));
    }
    if (field.m_calcIndex >= 0) {
        const QVariantList* calc = ActiveCalc();
        return field.m_calcIndex >= calc->size() || IsNullValue(calc->at(field.m_calcIndex));
    }
    return true;
}

// Gives access to a text where it is stored, without a copy. On true, latin1Form tells which of
// the two views was set; on false neither may be used and the caller has to read the value
// instead. The views borrow the storage of the record and must not outlive it.
bool DataSet::FieldText(const Field& field, QStringView& utf16, QLatin1StringView& latin1,
                        bool& latin1Form) const
{
    if (field.m_dataIndex < 0) return false;
    const int index = field.m_dataIndex;
    if (m_tempData.IsSet() && !m_tempData.list) {
        switch (PackedRecords::Text(m_tempData.packed, index, utf16, latin1)) {
        case PackedRecords::TextForm::Latin1:
            latin1Form = true;
            return true;
        case PackedRecords::TextForm::Utf16:
            latin1Form = false;
            return true;
        case PackedRecords::TextForm::None:
            return false;
        }
    }
    const QVariantList* values = ActiveList();
    if (!values || index >= values->size()) return false;
    const QVariant& v = values->at(index);
    // Only a value that really is a QString can be viewed in place; anything else would first need
    // converting.
    if (v.metaType().id() != QMetaType::QString) return false;
    utf16 = *static_cast<const QString*>(v.constData());
    latin1Form = false;
    return true;
}

// During CalculateFields, PassesFilter or a RecordScope this is the list of the temporary record,
// otherwise that of the current one. The const_cast is needed because reading methods are const
// while SetFieldValue writes through the same pointer.
QVariantList* DataSet::ActiveCalc() const
{
    return m_tempCalc ? m_tempCalc : const_cast<QVariantList*>(&m_calcBuffer);
}

QVariant DataSet::GetFieldValue(const Field& field) const
{
    // The value is copied once, straight from the record: filters read every record's fields.
    if (field.m_dataIndex >= 0) {
        QVariant v = ActiveValue(field.m_dataIndex);
        GetFieldData(field, v);
        return v;
    }
    if (field.m_calcIndex >= 0) {
        const QVariantList* calc = ActiveCalc();
        QVariant v = field.m_calcIndex < calc->size() ? calc->at(field.m_calcIndex) : QVariant();
        GetFieldData(field, v);
        return v;
    }
    return {};
}

// The held row keeps the old values while an edit goes on in m_editBuffer, so reading the row
// gives the state before the edit. A record being inserted has no old values, and calculated
// fields simply return their present one.
QVariant DataSet::GetOldFieldValue(const Field& field) const
{
    if (field.m_dataIndex < 0) return GetFieldValue(field);
    if (m_state == DataSetState::Insert) return {};
    QVariant v = CurrentRecord().At(field.m_dataIndex);
    GetFieldData(field, v);
    return v;
}

void DataSet::GetFieldData(const Field&, QVariant&) const {}

bool DataSet::ConvertsFieldData(const Field&) const
{
    return false;
}

// Returns a pointer to the value without copying, or null when no pointer can be given and the
// caller must use GetFieldValue. A missing value is not reported as null pointer but as a pointer
// to a static null value. The pointer is good until the record or buffer behind it changes.
const QVariant* DataSet::StoredFieldValue(const Field& field) const
{
    static const QVariant kNull;
    if (ConvertsFieldData(field)) return nullptr;
    if (field.m_dataIndex >= 0) {
        // A packed record of a scope is decoded value by value: there is no held value to point at.
        if (m_tempData.IsSet() && !m_tempData.list) return nullptr;
        const QVariantList* values = ActiveList();
        return values && field.m_dataIndex < values->size() ? &values->at(field.m_dataIndex) : &kNull;
    }
    if (field.m_calcIndex >= 0) {
        const QVariantList* calc = ActiveCalc();
        return field.m_calcIndex < calc->size() ? &calc->at(field.m_calcIndex) : &kNull;
    }
    return &kNull;
}

void DataSet::SetFieldData(const Field&, QVariant&) {}

// Checks state and field, runs OnValidate, lets SetFieldData convert the value, stores it in the
// buffer of the present state and reports the change. If a check or the handler throws, nothing
// has been stored.
void DataSet::SetFieldValue(Field& field, QVariant value)
{
    const bool dataField = field.m_kind == FieldKind::Data;
    switch (m_state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
    case DataSetState::SetKey:
        break;
    // While calculated fields are being worked out, the record itself must not change, so only
    // fields without a column can be written.
    case DataSetState::CalcFields:
        if (dataField) Raise(QStringLiteral("Feld '%1' kann nicht geändert werden").arg(field.DisplayName()));
        break;
    default:
        Raise(QString::fromUtf8(kNotEditing));
    }
    // Read-only does not apply to search keys: in SetKey state the value goes to m_keyBuffer and
    // leaves the record untouched.
    if (dataField && field.m_readOnly && m_state != DataSetState::SetKey)
        Raise(QStringLiteral("Feld '%1' kann nicht geändert werden").arg(field.DisplayName()));
    // Lookup values are derived from the key fields, so writing them is reserved for the
    // calculation.
    if (field.m_kind == FieldKind::Lookup && m_state != DataSetState::CalcFields)
        Raise(QStringLiteral("Feld '%1' kann nicht geändert werden").arg(field.DisplayName()));
    // Neither index has been set by BindFields, so there is no slot to write to.
    if (field.m_dataIndex < 0 && field.m_calcIndex < 0) Raise(QString::fromUtf8(kClosed));
    if (m_state != DataSetState::CalcFields && m_state != DataSetState::SetKey && field.OnValidate) {
        // the handler reads the new value through the field
        field.m_validating = true;
        field.m_validatingValue = value;
        try {
            field.OnValidate(field);
        } catch (...) {
            // The flag has to be reset on the error path too; otherwise the field would go on
            // showing the rejected value.
            field.m_validating = false;
            field.m_validatingValue = QVariant();
            throw;
        }
        field.m_validating = false;
        field.m_validatingValue = QVariant();
    }
    // Runs after the validation, so the handler sees the value as it was given and not in its
    // converted form.
    SetFieldData(field, value);
    if (dataField) {
        QVariantList& target = m_state == DataSetState::SetKey ? m_keyBuffer : m_editBuffer;
        if (field.m_dataIndex < target.size()) target[field.m_dataIndex] = std::move(value);
    } else {
        QVariantList* c = ActiveCalc();
        if (field.m_calcIndex < c->size()) (*c)[field.m_calcIndex] = std::move(value);
    }
    // Values set during a calculation raise no event: they are results, and must not mark the
    // record as modified or call OnChange.
    if (m_state != DataSetState::CalcFields) DataEvent(data::DataEvent::FieldChange, &field);
}

void DataSet::NotifyFieldPropertyChanged(Field&, bool layoutAffected)
{
    if (Active()) DataEvent(layoutAffected ? data::DataEvent::LayoutChange : data::DataEvent::DataSetChange);
}

void DataSet::FocusField(Field& field)
{
    DataEvent(data::DataEvent::FocusControl, &field);
}

// --- calculated fields

void DataSet::CalculateFields(RecordValues values, QVariantList& calc)
{
    if (m_calcFieldCount == 0) {
        if (!calc.isEmpty()) calc.clear();
        return;
    }
    // Starting from a fresh list makes every calculated field null unless this run sets it, so
    // nothing is carried over from the record before.
    calc = QVariantList(m_calcFieldCount);
    if (!values.IsSet()) return;
    const DataSetState savedState = m_state;
    const RecordValues savedData = m_tempData;
    QVariantList* savedCalc = m_tempCalc;
    // Assigned directly, since SetState would reset m_modified and send an event for what is only
    // a passing state.
    m_state = DataSetState::CalcFields;
    m_tempData = values;
    m_tempCalc = &calc;
    auto restore = [&] {
        m_state = savedState;
        m_tempData = savedData;
        m_tempCalc = savedCalc;
    };
    try {
        for (Field* f : m_fields) {
            if (f->m_kind != FieldKind::Lookup) continue;
            DataSet* lookup = f->LookupDataSet();
            if (!lookup || !lookup->Active() || f->KeyFields().isEmpty()) continue;
            // Reads the keys through the temporary record installed above, so they belong to the
            // record being calculated and not to the current one. The lookups run before
            // OnCalcFields, whose handler can therefore use their results.
            const QVariant keys = FieldValues(f->KeyFields());
            calc[f->m_calcIndex] = lookup->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
        }
        DoOnCalcFields();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void DataSet::CalculateCurrentFields()
{
    RecordValues values;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        values.list = &m_editBuffer;
    else
        values = CurrentRecord();
    CalculateFields(values, m_calcBuffer);
}

// Recalculates the current record and tells the sources that anything may have changed. It is
// called after the position or the rows were altered without an event of their own, as in Post,
// Cancel and Delete.
void DataSet::Resync()
{
    RecordValues values;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        values.list = &m_editBuffer;
    else
        values = CurrentRecord();
    CalculateFields(values, m_calcBuffer);
    DataEvent(data::DataEvent::DataSetChange);
}

// --- records held

int DataSet::ViewCount() const
{
    return m_useView ? int(m_view.size()) : int(m_rows.size());
}

// During an insert this is the place the new record will take, while m_cur still points at a
// record already held.
int DataSet::ActiveViewIndex() const
{
    if (!Active()) return -1;
    if (m_state == DataSetState::Insert) return m_insertPos;
    return m_cur;
}

// The rows go before the packed records they point to. m_nextId is left alone, so a bookmark taken
// before cannot match a row fetched afterwards.
void DataSet::ClearRows()
{
    m_rows.clear();
    m_records->Clear();
    // the lists stay to be filled again: a data set opened for one record after another reuses them
    for (Unpacked& u : m_unpacked) {
        u.record = nullptr;
        u.used = 0;
    }
    m_lastUnpacked = nullptr;
    m_view.clear();
    m_bookmarkIndex.clear();
    m_bookmarkIndexValid = false;
    m_cur = -1;
    m_bof = m_eof = true;
    m_sortValid = false;
}

// The base version has nothing to fetch. A false result makes the loops in FetchAll and EnsureView
// stop, even if AllRecordsFetched does not yet say so.
bool DataSet::FetchMore(int)
{
    return false;
}

void DataSet::FetchAll()
{
    if (!Active()) return;
    while (!AllRecordsFetched())
        if (!FetchMore(INT_MAX)) break;
}

// Adds a row at the end and, with a filter, puts it into the view only if it passes. A rejected
// row stays in m_rows, so a later change of the filter can show it without fetching again.
void DataSet::AppendFetchedRow(QVariantList&& values)
{
    m_rows.push_back(Row{std::move(values), nullptr, ++m_nextId});
    const int rowIndex = int(m_rows.size()) - 1;
    if (m_useView) {
        if (!PassesFilter(RowValues(m_rows.back()))) return;
        m_view.push_back(rowIndex);
    }
    // A valid bookmark index is extended rather than discarded, because appending moves no other
    // record.
    if (m_bookmarkIndexValid) m_bookmarkIndex.insert(m_rows.back().id, ViewCount() - 1);
}

// Like AppendFetchedRow, but the row merely points at the packed record, which must therefore stay
// alive for as long as the row refers to it.
void DataSet::AppendFetchedRecord(const PackedRecord* record)
{
    m_rows.push_back(Row{QVariantList(), record, ++m_nextId});
    const int rowIndex = int(m_rows.size()) - 1;
    if (m_useView) {
        if (!PassesFilter(RowValues(m_rows.back()))) return;
        m_view.push_back(rowIndex);
    }
    if (m_bookmarkIndexValid) m_bookmarkIndex.insert(m_rows.back().id, ViewCount() - 1);
}

// Fetches batches until the view reaches the index or nothing more comes. One batch may not be
// enough, since a filter can reject all of it. Returns whether the position exists afterwards.
bool DataSet::EnsureView(int viewIndex)
{
    if (viewIndex < 0) return false;
    while (ViewCount() <= viewIndex && !AllRecordsFetched())
        if (!FetchMore(kFetchBatch)) break;
    return viewIndex < ViewCount();
}

bool DataSet::FilterActive() const
{
    return m_filtered && (m_filterExpr || OnFilterRecord);
}

// Evaluates the filter expression first and calls OnFilterRecord only for records it accepts, so
// the handler can narrow the result but not bring a rejected record back. State and temporary
// record are restored on the error path as well.
bool DataSet::PassesFilter(RecordValues values)
{
    if (!FilterActive()) return true;
    const DataSetState savedState = m_state;
    const RecordValues savedData = m_tempData;
    QVariantList* savedCalc = m_tempCalc;
    QVariantList calc;
    auto restore = [&] {
        m_state = savedState;
        m_tempData = savedData;
        m_tempCalc = savedCalc;
    };
    bool accept = true;
    try {
        // Calculated before the Filter state is entered, so that expression and handler can use
        // calculated fields. The values go to a local list and leave those of the current record
        // alone.
        if (m_calcFieldCount > 0) CalculateFields(values, calc);
        m_state = DataSetState::Filter;
        m_tempData = values;
        m_tempCalc = &calc;
        if (m_filterExpr) accept = m_filterExpr->Evaluate(*this, m_filterOptions);
        if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return accept;
}

// Applies the present filter to all held rows and tries to stay on the same record. If that record
// drops out, the cursor keeps its old position number, clamped to the new view. No events are
// sent, so callers follow up with First or Resync.
void DataSet::RebuildView()
{
    // The current row is found again by its place among the held rows: a fresh view lists them in
    // that order, so a binary search finds it without indexing every bookmark of a large view.
    const int keepRow = GetBookmark() ? RowIndex(m_cur) : -1;
    m_useView = FilterActive();
    m_view.clear();
    if (m_useView) {
        // The filter reads every held record, which lie far apart in memory: the values of a record
        // some steps ahead, and then the texts of its first columns, are asked for early, so that the
        // loop does not wait on memory for each record.
        constexpr size_t ahead = 16;
        constexpr qsizetype textColumns = 4;
        const size_t n = m_rows.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + ahead < n) {
                const Row& next = m_rows[i + ahead];
                const char* at = next.packed ? reinterpret_cast<const char*>(next.packed)
                                             : reinterpret_cast<const char*>(next.values.constData());
                __builtin_prefetch(at);
                __builtin_prefetch(at + 64);
            }
            // At half the distance the list of that row has had eight steps to arrive, so reading
            // its entries to find the texts should no longer wait: at i = 0, row 16 is asked for
            // and the texts of row 8 follow.
            if (i + ahead / 2 < n && !m_rows[i + ahead / 2].packed) {
                const QVariantList& near = m_rows[i + ahead / 2].values;
                for (qsizetype c = 0, m = std::min(near.size(), textColumns); c < m; ++c)
                    if (near[c].metaType().id() == QMetaType::QString)
                        __builtin_prefetch(static_cast<const QString*>(near[c].constData())->constData());
            }
            if (PassesFilter(RowValues(m_rows[i]))) m_view.push_back(int(i));
        }
    }
    m_bookmarkIndexValid = false;
    const int count = ViewCount();
    int pos = -1;
    if (keepRow >= 0) {
        if (!m_useView) {
            pos = keepRow;
        } else {
            // With the view {2, 5, 9} and row 5 kept, the search gives position 1. Row 6 would
            // lead to the entry 9, which differs, so the record counts as filtered out.
            const auto it = std::lower_bound(m_view.begin(), m_view.end(), keepRow);
            if (it != m_view.end() && *it == keepRow) pos = int(it - m_view.begin());
        }
    }
    if (pos >= 0)
        m_cur = pos;
    else
        m_cur = count > 0 ? std::clamp(m_cur, 0, count - 1) : -1;
    m_bof = count == 0;
    m_eof = count == 0;
    if (count == 0) EnsureView(0);
}

// Builds the map from bookmark to position when it is first needed after a change, so that
// repeated searches need no walk through the view. Returns -1 for bookmark 0 and for records
// outside the view, such as filtered ones.
int DataSet::ViewIndexOf(Bookmark bookmark) const
{
    if (!bookmark) return -1;
    if (!m_bookmarkIndexValid) {
        m_bookmarkIndex.clear();
        const int count = ViewCount();
        m_bookmarkIndex.reserve(count);
        for (int i = 0; i < count; ++i)
            m_bookmarkIndex.insert(RowAt(i).id, i);
        m_bookmarkIndexValid = true;
    }
    return m_bookmarkIndex.value(bookmark, -1);
}

// --- state and events

void DataSet::SetState(DataSetState state)
{
    if (m_state == state) return;
    m_state = state;
    m_modified = false;
    DataEvent(data::DataEvent::UpdateState);
}

// On a field change the order matters: first the record is marked as modified, then the calculated
// fields follow, then OnChange runs and sees them up to date, and the sources come last. Fields
// without a column do not mark the record as modified.
void DataSet::DataEvent(data::DataEvent event, Field* field)
{
    if (event == data::DataEvent::FieldChange && field) {
        if (field->m_kind == FieldKind::Data) m_modified = true;
        if (m_autoCalcFields && m_calcFieldCount > 0 &&
            (m_state == DataSetState::Edit || m_state == DataSetState::Insert)) {
            RecordValues edited;
            edited.list = &m_editBuffer;
            CalculateFields(edited, m_calcBuffer);
        }
        if (field->OnChange) field->OnChange(*field);
    }
    NotifySources(event, field);
}

// While controls are disabled the events are dropped, not queued, and EnableControls sends one
// summary instead. This also holds for CheckBrowseMode and UpdateRecord events.
void DataSet::NotifySources(data::DataEvent event, Field* field)
{
    if (m_sources.isEmpty()) return;
    if (m_disableCount > 0) {
        // Closed while its controls are held, the data set may open again with other fields: when they
        // are let go, its controls look their fields up afresh instead of keeping the old ones.
        if (event == data::DataEvent::LayoutChange ||
            (event == data::DataEvent::UpdateState && m_state == DataSetState::Inactive))
            m_pendingLayout = true;
        return;
    }
    const QList<data::DataSource*> sources = m_sources;
    for (data::DataSource* s : sources)
        if (m_sources.contains(s)) s->NotifyDataEvent(event, field);
}

// Calls may be nested; the outermost one remembers the state, so that EnableControls can tell what
// has changed in between.
void DataSet::DisableControls()
{
    if (m_disableCount++ == 0) {
        m_disabledState = m_state;
        m_pendingLayout = false;
    }
}

// The last matching call sends what was missed; a surplus call is ignored. If the data set was
// closed and reopened in between, the state is Browse before and after, so no UpdateState is sent,
// but m_pendingLayout turns the change notice into a LayoutChange.
void DataSet::EnableControls()
{
    if (m_disableCount == 0) return;
    if (--m_disableCount > 0) return;
    if (m_disabledState != m_state) NotifySources(data::DataEvent::UpdateState, nullptr);
    if (m_disabledState != DataSetState::Inactive && m_state != DataSetState::Inactive)
        NotifySources(m_pendingLayout ? data::DataEvent::LayoutChange : data::DataEvent::DataSetChange,
                      nullptr);
}

void DataSet::AddDataSource(data::DataSource* source)
{
    if (!m_sources.contains(source)) m_sources.append(source);
}

void DataSet::RemoveDataSource(data::DataSource* source)
{
    m_sources.removeAll(source);
}

data::DataSource* DataSet::DataSource() const
{
    return m_masterLink ? m_masterLink->DataSource() : nullptr;
}

// Refuses a source that shows this very data set, since it would have to follow itself. Passing
// null cuts the connection but keeps the link object for later use.
void DataSet::SetDataSource(data::DataSource* master)
{
    if (master && master->DataSet() == this)
        Raise(QStringLiteral("Zirkuläre Datenverbindungen sind nicht erlaubt"));
    if (!m_masterLink) m_masterLink = std::make_unique<MasterLink>(*this);
    m_masterLink->SetDataSource(master);
}

// Removes the handlers of the data set and of the fields in m_fields, so that nothing is called
// any more in objects that may be gone before this one.
void DataSet::DisarmEvents()
{
    for (NotifyEvent* event : {&BeforeOpen, &AfterOpen, &BeforeClose, &AfterClose, &BeforeInsert, &AfterInsert,
                               &BeforeEdit, &AfterEdit, &BeforePost, &AfterPost, &BeforeCancel, &AfterCancel,
                               &BeforeDelete, &AfterDelete, &BeforeScroll, &AfterScroll, &BeforeRefresh,
                               &AfterRefresh, &OnNewRecord, &OnCalcFields})
        *event = nullptr;
    OnFilterRecord = nullptr;
    OnPostError = OnDeleteError = OnEditError = nullptr;
    OnApplyDefaultValue = nullptr;
    for (Field* field : m_fields) {
        field->OnValidate = field->OnChange = nullptr;
        field->OnGetText = nullptr;
        field->OnSetText = nullptr;
    }
}

// This and the following methods call a handler only if one is set. The Before handlers run ahead
// of the step they announce, so an exception from one of them prevents that step.
void DataSet::DoBeforeOpen()
{
    if (BeforeOpen) BeforeOpen(*this);
}
void DataSet::DoAfterOpen()
{
    if (AfterOpen) AfterOpen(*this);
}
void DataSet::DoBeforeClose()
{
    if (BeforeClose) BeforeClose(*this);
}
void DataSet::DoAfterClose()
{
    if (AfterClose) AfterClose(*this);
}
void DataSet::DoBeforeInsert()
{
    if (BeforeInsert) BeforeInsert(*this);
}
void DataSet::DoAfterInsert()
{
    if (AfterInsert) AfterInsert(*this);
}
void DataSet::DoBeforeEdit()
{
    if (BeforeEdit) BeforeEdit(*this);
}
void DataSet::DoAfterEdit()
{
    if (AfterEdit) AfterEdit(*this);
}
void DataSet::DoBeforePost()
{
    if (BeforePost) BeforePost(*this);
}
void DataSet::DoAfterPost()
{
    if (AfterPost) AfterPost(*this);
}
void DataSet::DoBeforeCancel()
{
    if (BeforeCancel) BeforeCancel(*this);
}
void DataSet::DoAfterCancel()
{
    if (AfterCancel) AfterCancel(*this);
}
void DataSet::DoBeforeDelete()
{
    if (BeforeDelete) BeforeDelete(*this);
}
void DataSet::DoAfterDelete()
{
    if (AfterDelete) AfterDelete(*this);
}
void DataSet::DoBeforeScroll()
{
    if (BeforeScroll) BeforeScroll(*this);
}
void DataSet::DoAfterScroll()
{
    if (AfterScroll) AfterScroll(*this);
}
void DataSet::DoBeforeRefresh()
{
    if (BeforeRefresh) BeforeRefresh(*this);
}
void DataSet::DoAfterRefresh()
{
    if (AfterRefresh) AfterRefresh(*this);
}
void DataSet::DoOnNewRecord()
{
    if (OnNewRecord) OnNewRecord(*this);
}
void DataSet::DoOnCalcFields()
{
    if (OnCalcFields) OnCalcFields(*this);
}

// Runs the operation until it succeeds or the error handler gives up. Fail, the preset answer,
// passes on the original error, Abort replaces it with EAbort, and any other answer repeats the
// operation, which must therefore bear being run again from its start.
void DataSet::CheckOperation(const std::function<void()>& operation, const ErrorEvent& handler)
{
    for (;;) {
        try {
            operation();
            return;
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            if (!handler) throw;
            DataAction action = DataAction::Fail;
            handler(*this, e, action);
            if (action == DataAction::Fail) throw;
            if (action == DataAction::Abort) throw EAbort();
            // retry
        }
    }
}

// --- opening

void DataSet::SetActive(bool active)
{
    if (active == Active()) return;
    if (active) {
        DoBeforeOpen();
        try {
            OpenCursor();
        } catch (...) {
            try {
                // A half-finished opening may already hold rows or resources, so it is cleaned up
                // as for a normal close.
                CloseCursor();
            } catch (...) {
                // the error of the opening is the one to report
            }
            // Set directly: the sources have not yet been told of an opening, so there is no
            // closing to report.
            m_state = DataSetState::Inactive;
            throw;
        }
        SetState(DataSetState::Browse);
        DoAfterOpen();
        if (!IsEmpty()) DoAfterScroll();
    } else {
        if (!m_destroying) DoBeforeClose();
        if (!Active()) return; // a handler closed it already
        // The sources hear of the closing while the rows still exist, and find the data set
        // inactive when they ask for values.
        SetState(DataSetState::Inactive);
        CloseCursor();
        if (!m_destroying) DoAfterClose();
    }
}

// The order is binding: InternalOpen supplies the definitions, BindFields needs them, and the
// first fetch may run the filter, which needs bound fields. m_bof is set because the cursor starts
// on the first record; m_eof is set only if there is none.
void DataSet::OpenCursor()
{
    ClearRows();
    m_editBuffer.clear();
    InternalOpen();
    BindFields();
    m_useView = FilterActive();
    m_calcBuffer = QVariantList(m_calcFieldCount);
    EnsureView(0);
    m_cur = ViewCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = ViewCount() == 0;
    CalculateFields(CurrentRecord(), m_calcBuffer);
}

void DataSet::CloseCursor()
{
    InternalClose();
    ClearRows();
    m_editBuffer.clear();
    m_keyBuffer.clear();
    m_calcBuffer.clear();
    m_insertPos = -1;
    m_modified = false;
}

// May fetch, because an empty view says nothing as long as records are outstanding. During an
// insert the data set counts as not empty, for the new record is the active one.
bool DataSet::IsEmpty()
{
    if (!Active()) return true;
    if (m_state == DataSetState::Insert) return false;
    return !EnsureView(0);
}

bool DataSet::CanModify() const
{
    return CanModifyData();
}

// --- navigation

void DataSet::PositionAt(int viewIndex, bool scrolled)
{
    m_cur = viewIndex;
    CalculateFields(CurrentRecord(), m_calcBuffer);
    DataEvent(scrolled ? data::DataEvent::DataSetScroll : data::DataEvent::DataSetChange);
}

void DataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    EnsureView(0);
    const int count = ViewCount();
    m_bof = true;
    m_eof = count == 0;
    PositionAt(count > 0 ? 0 : -1, false);
    DoAfterScroll();
}

// Has to fetch everything to know the end. For an empty view count - 1 gives -1, which is the mark
// for no current record.
void DataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    FetchAll();
    const int count = ViewCount();
    m_eof = true;
    m_bof = count == 0;
    PositionAt(count - 1, false);
    DoAfterScroll();
}

// Moves by a number of records and returns how far it really went. On record 3 of 5, counted from
// 0, a distance of 10 aims at 13, stops at 4, sets m_eof and returns 1. One more step from there
// returns 0 and sets m_eof too, so the flag is raised by trying to pass the end and not by
// reaching the last record.
int DataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    DoBeforeScroll();
    int moved = 0;
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        // Calculated in 64 bits, because a large distance added to the position could overflow an
        // int.
        qint64 target = qint64(m_cur) + distance;
        if (distance > 0) {
            EnsureView(int(std::min<qint64>(target, INT_MAX - 1)));
            if (target >= ViewCount()) {
                target = ViewCount() - 1;
                m_eof = true;
            }
        } else if (target < 0) {
            target = 0;
            m_bof = true;
        }
        if (ViewCount() == 0) {
            m_bof = m_eof = true;
            target = -1;
        }
        moved = int(target - m_cur);
        if (moved != 0) PositionAt(int(target), true);
        DoAfterScroll();
    }
    return moved;
}

// Counts from 1, with 0 for no record. During an insert it is the number the new record will get.
int DataSet::RecNo() const
{
    if (!Active()) return 0;
    const int idx = ActiveViewIndex();
    return idx < 0 ? 0 : idx + 1;
}

void DataSet::SetRecNo(int recNo)
{
    // Done before the target is worked out, since posting a pending edit may change the number and
    // position of records.
    CheckBrowseMode();
    if (recNo < 1) recNo = 1;
    EnsureView(recNo - 1);
    const int target = std::min(recNo - 1, ViewCount() - 1);
    // Leaves without events if there is no record or the cursor is already there.
    if (target < 0 || target == m_cur) return;
    MoveToViewIndex(target);
}

void DataSet::MoveToViewIndex(int index)
{
    CheckBrowseMode();
    if (!EnsureView(index)) Raise(QStringLiteral("Datensatz nicht gefunden"));
    DoBeforeScroll();
    m_bof = m_eof = false;
    PositionAt(index, true);
    DoAfterScroll();
}

// Counts the records in the view, so filtered ones are left out, and fetches all outstanding
// records for it.
int DataSet::RecordCount()
{
    if (!Active()) return 0;
    FetchAll();
    return ViewCount();
}

void DataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    Resync();
    DoAfterRefresh();
}

// The base version reads nothing anew; it applies the filter again to the rows already held.
void DataSet::InternalRefresh()
{
    RebuildView();
}

// --- editing

void DataSet::CheckRequiredFields()
{
    for (Field* f : m_fields) {
        if (f->m_kind != FieldKind::Data || !f->Required() || f->ReadOnly()) continue;
        if (f->m_dataIndex < m_editBuffer.size() && IsNullValue(m_editBuffer.at(f->m_dataIndex))) {
            f->FocusControl();
            Raise(QStringLiteral("Feld '%1' muss einen Wert haben").arg(f->DisplayName()));
        }
    }
}

void DataSet::InternalInitRecord(QVariantList&) {}

void DataSet::InternalPost()
{
    CheckRequiredFields();
}

// The handler goes first and can claim the field through applied; otherwise the expression of the
// field is used. Returns whether a default was found.
bool DataSet::ApplyDefaultValue(Field& field)
{
    bool applied = false;
    if (OnApplyDefaultValue) OnApplyDefaultValue(*this, field, applied);
    if (applied) return true;
    return ApplyDefaultExpression(field);
}

// Understands quoted texts, NULL, truth values, current date and time, and numbers; anything else
// is taken as plain text. "DEFAULT 'it''s'" becomes the text it's, "12" an integer, "1.50" and
// "1e3" floating-point numbers. The value goes through SetValue, so the data set must be in a
// state that allows writing.
bool DataSet::ApplyDefaultExpression(Field& field)
{
    QString expr = field.DefaultExpression().trimmed();
    if (expr.isEmpty()) return false;
    if (expr.startsWith(QLatin1String("DEFAULT "), Qt::CaseInsensitive)) expr = expr.mid(8).trimmed();
    const QString upper = expr.toUpper();
    QVariant value;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (expr.size() >= 2 && expr.startsWith(u'\'') && expr.endsWith(u'\'')) {
        value = expr.mid(1, expr.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    } else if (upper == QLatin1String("NULL")) {
        value = QVariant();
    } else if (upper == QLatin1String("TRUE")) {
        value = true;
    } else if (upper == QLatin1String("FALSE")) {
        value = false;
    } else if (upper == QLatin1String("CURRENT_DATE") || upper == QLatin1String("TODAY")) {
        value = QDateTime(QDate::currentDate(), QTime(0, 0));
    } else if (upper == QLatin1String("CURRENT_TIME")) {
        value = QTime::currentTime();
    } else if (upper == QLatin1String("CURRENT_TIMESTAMP") || upper == QLatin1String("NOW")) {
        value = QDateTime::currentDateTime();
    } else {
        bool ok = false;
        const double d = expr.toDouble(&ok); // SQL literals use the decimal point
        if (ok)
            value = expr.contains(u'.') || expr.contains(u'e', Qt::CaseInsensitive)
                        ? QVariant(d)
                        : QVariant(expr.toLongLong());
        else
            value = expr;
    }
    field.SetValue(value);
    return true;
}

// Starts a new record in m_editBuffer; no row is added before Post. An append aims behind the last
// record and therefore fetches all, while an insert aims at the place of the current record and
// pushes that one down.
void DataSet::BeginInsertAppend(bool append)
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify()) Raise(QString::fromUtf8(kReadOnly));
    DoBeforeInsert();
    DoBeforeScroll();
    if (append) {
        FetchAll();
        m_cur = ViewCount() - 1;
        m_insertPos = ViewCount();
    } else {
        EnsureView(0);
        m_insertPos = m_cur < 0 ? 0 : m_cur;
    }
    m_editBuffer = QVariantList(ColumnCount());
    InternalInitRecord(m_editBuffer);
    // Defaults and OnNewRecord write through the fields, which SetFieldValue permits only in an
    // editing state, so the state has to change first.
    SetState(DataSetState::Insert);
    try {
        for (Field* f : m_fields)
            if (f->m_kind == FieldKind::Data && !f->DefaultExpression().isEmpty()) ApplyDefaultValue(*f);
        RecordValues edited;
        edited.list = &m_editBuffer;
        CalculateFields(edited, m_calcBuffer);
        DoOnNewRecord();
    } catch (...) {
        // If a default or a handler fails, the insert is given up entirely and the data set
        // returns to browsing.
        m_editBuffer.clear();
        SetState(DataSetState::Browse);
        Resync();
        throw;
    }
    // The defaults have set the flag. Clearing it means that a record the user did not touch is
    // cancelled and not posted by CheckBrowseMode.
    m_modified = false;
    DataEvent(data::DataEvent::DataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void DataSet::Insert()
{
    BeginInsertAppend(false);
}

void DataSet::Append()
{
    BeginInsertAppend(true);
}

// Copies the current record to m_editBuffer and leaves the row untouched until Post, so Cancel
// only has to drop the copy. Calling it while already editing does nothing, and on an empty data
// set it starts an insert instead.
void DataSet::Edit()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
    CheckActive();
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!CanModify()) Raise(QString::fromUtf8(kReadOnly));
    DoBeforeEdit();
    // InternalEdit comes before the change of state, so if it fails the data set is still
    // browsing.
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    const RecordValues current = CurrentRecord();
    m_editBuffer = current.list ? *current.list : QVariantList();
    SetState(DataSetState::Edit);
    m_modified = false;
    DataEvent(data::DataEvent::RecordChange);
    DoAfterEdit();
}

// Moves the buffer into the held rows: as a new row for an insert, in place of the old values for
// an edit. The filter is not applied here, so the record stays visible until the view is rebuilt,
// even if it no longer fits.
void DataSet::StoreEditBuffer()
{
    if (m_state == DataSetState::Insert) {
        const int count = ViewCount();
        const int viewPos = std::clamp(m_insertPos, 0, count);
        // A position at the end of the view maps to the end of m_rows, otherwise the new row goes
        // right before the one shown there.
        const int rowIdx = viewPos >= count ? int(m_rows.size()) : RowIndex(viewPos);
        m_rows.insert(m_rows.begin() + rowIdx, Row{std::move(m_editBuffer), nullptr, ++m_nextId});
        if (m_useView) {
            // The view holds row numbers, and those behind the new row move up by one. Inserting
            // at position 1 of the view {0, 2, 5} gives row 2: the entries become {0, 3, 6}, then
            // 2 is put in and the view is {0, 2, 3, 6}.
            for (int& v : m_view)
                if (v >= rowIdx) ++v;
            m_view.insert(m_view.begin() + viewPos, rowIdx);
        }
        m_cur = viewPos;
        m_bookmarkIndexValid = false;
    } else {
        Row& row = m_rows[size_t(RowIndex(m_cur))];
        row.values = std::move(m_editBuffer);
        // Readers prefer the packed form, so leaving it set would hide the new values.
        row.packed = nullptr;
    }
    m_editBuffer = QVariantList();
    m_sortValid = false;
    m_bof = m_eof = false;
}

// Collects pending input from the controls, then has InternalPost store the record and only after
// that changes the held rows. If InternalPost fails for good, state and buffer remain, so the user
// can correct the input. In SetKey state it ends the key entry and keeps m_keyBuffer.
void DataSet::Post()
{
    UpdateRecord();
    switch (m_state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        DataEvent(data::DataEvent::CheckBrowseMode);
        DoBeforePost();
        // The BeforePost handler may have cancelled or posted the edit itself; then there is
        // nothing left to store.
        if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
        CheckOperation([this] { InternalPost(); }, OnPostError);
        StoreEditBuffer();
        SetState(DataSetState::Browse);
        Resync();
        DoAfterPost();
        break;
    case DataSetState::SetKey:
        SetState(DataSetState::Browse);
        Resync();
        break;
    default:
        break;
    }
}

// Discards the buffer. Since the rows were not touched, the record at m_cur appears again with its
// old values, and after an insert that is the record which was current before; after an append it
// is the last one. Outside editing nothing happens.
void DataSet::Cancel()
{
    switch (m_state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        DataEvent(data::DataEvent::CheckBrowseMode);
        DoBeforeCancel();
        m_editBuffer.clear();
        SetState(DataSetState::Browse);
        Resync();
        DoAfterCancel();
        break;
    case DataSetState::SetKey:
        m_keyBuffer.clear();
        SetState(DataSetState::Browse);
        Resync();
        break;
    default:
        break;
    }
}

void DataSet::Delete()
{
    CheckActive();
    // A record being inserted exists only in the buffer, so deleting it means cancelling the
    // insert.
    if (m_state == DataSetState::Insert || m_state == DataSetState::SetKey) {
        Cancel();
        return;
    }
    if (IsEmpty()) Raise(QString::fromUtf8(kEmpty));
    DataEvent(data::DataEvent::CheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    // The held row is removed only after InternalDelete has succeeded, so a failed deletion leaves
    // the record in view.
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    RemoveCurrentRow();
    m_editBuffer.clear();
    SetState(DataSetState::Browse);
    Resync();
    DoAfterDelete();
    DoAfterScroll();
}

// Takes the current record out of the held rows only: neither InternalDelete nor the delete events
// are called.
void DataSet::DropRecord()
{
    CheckBrowseMode();
    if (IsEmpty()) return;
    DoBeforeScroll();
    RemoveCurrentRow();
    Resync();
    DoAfterScroll();
}

// m_cur keeps its value, so the following record becomes the current one, or the one before if the
// last was removed, or -1 if none is left. The order of the rest does not change, which is why
// m_sortValid is kept.
void DataSet::RemoveCurrentRow()
{
    const int rowIdx = RowIndex(m_cur);
    m_rows.erase(m_rows.begin() + rowIdx);
    if (m_useView) {
        m_view.erase(m_view.begin() + m_cur);
        // Row numbers behind the removed row move down by one: taking position 1 out of the view
        // {0, 2, 5} removes row 2 and leaves {0, 4}.
        for (int& v : m_view)
            if (v > rowIdx) --v;
    }
    m_bookmarkIndexValid = false;
    // Fetches a successor if more records are outstanding, before deciding that the cursor has to
    // move back.
    EnsureView(m_cur);
    const int count = ViewCount();
    if (m_cur >= count) m_cur = count - 1;
    m_bof = m_eof = count == 0;
}

// Called before anything that leaves the current record. It posts an edit that changed something
// and cancels one that did not, so moving on may store data and may fail with the errors of Post.
// It raises if the data set is closed.
void DataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(data::DataEvent::CheckBrowseMode);
    switch (m_state) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        // Has to come before the test: input still held in a control reaches its field only now
        // and sets m_modified through the change event.
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
        break;
    case DataSetState::SetKey:
        Post();
        break;
    default:
        break;
    }
}

// Asks the controls, through the sources, to write their pending input to the fields. Raises
// outside the three states that accept input.
void DataSet::UpdateRecord()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert && m_state != DataSetState::SetKey)
        Raise(QString::fromUtf8(kNotEditing));
    DataEvent(data::DataEvent::UpdateRecord);
}

// Values are matched to m_fields by position. Calculated and lookup fields use up their place
// without being set, and surplus values are ignored.
void DataSet::AppendRecord(const QVariantList& values)
{
    Append();
    const qsizetype n = std::min<qsizetype>(values.size(), qsizetype(m_fields.size()));
    for (qsizetype i = 0; i < n; ++i)
        if (m_fields[size_t(i)]->m_kind == FieldKind::Data) m_fields[size_t(i)]->SetValue(values.at(i));
    Post();
}

// Starts the entry of search keys with an empty buffer; from here on field reads and writes go to
// m_keyBuffer until Post or Cancel ends the state.
void DataSet::SetKey()
{
    CheckBrowseMode();
    m_keyBuffer = QVariantList(ColumnCount());
    SetState(DataSetState::SetKey);
    DataEvent(data::DataEvent::DataSetChange);
}

// --- bookmarks

Bookmark DataSet::GetBookmark() const
{
    if (!Active() || m_cur < 0 || m_cur >= ViewCount()) return 0;
    return RowAt(m_cur).id;
}

// Searches the records already in the view and fetches none. A record hidden by the filter raises
// just like an unknown one.
void DataSet::GotoBookmark(Bookmark bookmark)
{
    CheckBrowseMode();
    const int pos = ViewIndexOf(bookmark);
    if (pos < 0) Raise(QStringLiteral("Datensatz nicht gefunden"));
    DoBeforeScroll();
    m_bof = m_eof = false;
    PositionAt(pos, true);
    DoAfterScroll();
}

bool DataSet::BookmarkValid(Bookmark bookmark) const
{
    return Active() && ViewIndexOf(bookmark) >= 0;
}

// Compares positions in the view, not the ids, since sorting changes the order. A bookmark that is
// not in the view has position -1 and comes before all others; two such count as equal.
int DataSet::CompareBookmarks(Bookmark a, Bookmark b) const
{
    const int pa = ViewIndexOf(a);
    const int pb = ViewIndexOf(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// --- filter

void DataSet::SetFiltered(bool filtered)
{
    if (m_filtered == filtered) return;
    // A pending edit is finished before the filter changes, because the rebuild can move or hide
    // the record being edited.
    if (Active()) CheckBrowseMode();
    m_filtered = filtered;
    if (Active()) {
        RebuildView();
        First();
    }
}

void DataSet::SetFilter(const QString& text)
{
    std::unique_ptr<FilterExpression> expr;
    // Parsed into a local before anything is changed, so a text that fails to parse leaves the old
    // filter in force. A blank text means no expression.
    if (!text.trimmed().isEmpty()) expr = FilterExpression::Parse(text);
    if (Active() && m_filtered) CheckBrowseMode();
    m_filterText = text;
    m_filterExpr = std::move(expr);
    if (Active() && m_filtered) {
        RebuildView();
        First();
    }
}

void DataSet::SetFilterOptions(FilterOptions options)
{
    if (Active() && m_filtered) CheckBrowseMode();
    m_filterOptions = options;
    if (Active() && m_filtered) {
        RebuildView();
        First();
    }
}

// --- searching

QList<Field*> DataSet::FieldList(const QString& names) const
{
    QList<Field*> out;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty()) out << FieldByName(t);
    }
    return out;
}

// Brings the search values into a list with one entry per field. For one field, a list of one is
// unwrapped and anything else becomes the single value. For two fields a lone value becomes a list
// of one, whose length does not fit, and raises.
QVariantList DataSet::KeyValueList(const QVariant& keyValues, int count)
{
    const bool isList =
        keyValues.typeId() == QMetaType::QVariantList || keyValues.typeId() == QMetaType::QStringList;
    if (count == 1) {
        if (isList) {
            const QVariantList l = keyValues.toList();
            if (l.size() == 1) return l;
        }
        return {keyValues};
    }
    const QVariantList l = isList ? keyValues.toList() : QVariantList{keyValues};
    if (l.size() != count)
        throw EDatabaseError(QStringLiteral("Die Anzahl der Suchwerte passt nicht zu den Suchfeldern"));
    return l;
}

// Compares one value with one key. Null matches only null, also with loPartialKey. Case and
// partial matching apply to text columns; for the others the key is converted to the field's
// storage type and compared for equality.
bool DataSet::FieldMatches(const Field& field, const QVariant& fieldValue, const QVariant& key,
                           LocateOptions options)
{
    if (IsNullValue(key)) return IsNullValue(fieldValue);
    if (IsNullValue(fieldValue)) return false;
    const Qt::CaseSensitivity cs =
        options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (isTextType(field.DataType())) {
        const QString fs = VariantToText(fieldValue);
        const QString ks = VariantToText(key);
        if (options.testFlag(loPartialKey)) return fs.startsWith(ks, cs);
        return fs.compare(ks, cs) == 0;
    }
    QVariant k;
    try {
        k = field.ToStorage(key);
    } catch (const EDatabaseError&) {
        // A key that cannot be converted, such as letters for a numeric column, cannot occur in
        // the column, so this is no match and not an error.
        return false;
    }
    return EqualValues(fieldValue, k);
}

bool DataSet::RowMatches(int viewIndex, const QList<Field*>& fields, const QVariantList& values,
                         LocateOptions options)
{
    // Searches on text columns (the incremental search of the lists) read the stored values directly:
    // neither the calculated fields nor the field conversions are needed for them.
    bool direct = true;
    bool calculated = false;
    for (const Field* f : fields) {
        // Notes whether a field without a column takes part; only then does the scope below have
        // to work out the calculated fields of each record it visits.
        calculated = calculated || f->FieldKind() != FieldKind::Data;
        direct = direct && f->FieldKind() == FieldKind::Data && f->m_dataIndex >= 0 && isTextType(f->DataType());
    }
    if (direct) {
        const Row& held = RowAt(viewIndex);
        const RecordValues row = RowValues(held);
        const qsizetype size = row.Size();
        const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const bool partial = options.testFlag(loPartialKey);
        auto textMatches = [&](const auto& fs, const QString& ks) {
            return partial ? fs.startsWith(ks, cs) : fs.compare(ks, cs) == 0;
        };
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const int index = fields[i]->m_dataIndex;
            if (index >= size) return false;
            const QVariant& key = values.at(i);
            // A null or non-text key does not take the short way and goes to FieldMatches, which
            // knows the rules for nulls and conversions.
            const bool textKey = key.typeId() == QMetaType::QString;
            const QString* ks = textKey ? static_cast<const QString*>(key.constData()) : nullptr;
            QVariant unpacked;
            const QVariant* value = nullptr;
            if (held.packed) {
                // A packed text is compared where it lies, without a copy.
                if (textKey) {
                    QStringView utf16;
                    QLatin1StringView latin1;
                    const PackedRecords::TextForm form =
                        PackedRecords::Text(held.packed, index, utf16, latin1);
                    if (form == PackedRecords::TextForm::Utf16) {
                        if (!textMatches(utf16, *ks)) return false;
                        continue;
                    }
                    if (form == PackedRecords::TextForm::Latin1) {
                        if (!textMatches(latin1, *ks)) return false;
                        continue;
                    }
                }
                // Reached when the key is no text or the packed value has no text form, for
                // example because it is null; then the value is unpacked after all.
                unpacked = row.At(index);
                value = &unpacked;
            } else {
                value = &held.values.at(index);
            }
            const QVariant& v = *value;
            if (textKey && v.typeId() == QMetaType::QString) {
                // The common case without conversions: both are texts.
                if (!textMatches(*static_cast<const QString*>(v.constData()), *ks)) return false;
            } else if (!FieldMatches(*fields[i], v, key, options)) {
                return false;
            }
        }
        return true;
    }
    // Makes the fields read the record at viewIndex, so that Value delivers its converted and
    // calculated values without moving the cursor.
    RecordScope scope(*this, viewIndex, calculated);
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (!FieldMatches(*fields[i], fields[i]->Value(), values.at(i), options)) return false;
    return true;
}

// Returns the view position of the first match, or -1. The binary search is used only for exact
// matches on the full list of sort fields; otherwise records are tested in order and fetched as
// needed, so a hit near the start does not load the rest.
int DataSet::FindRecord(const QList<Field*>& fields, const QVariantList& values, LocateOptions options,
                        bool sorted)
{
    if (fields.isEmpty()) return -1;
    if (sorted && !options) {
        QStringList names;
        for (Field* f : fields)
            names << f->FieldName();
        if (IsSortedOn(names.join(u';'))) return FindSorted(fields, values);
    }
    for (int p = 0; EnsureView(p); ++p)
        if (RowMatches(p, fields, values, options)) return p;
    return -1;
}

// True only if the names equal the sort fields in number and order. A sort on "A;B" does not serve
// a search on "A". With a filter the answer is no, and likewise while records are outstanding,
// since these are not sorted in.
bool DataSet::IsSortedOn(const QString& fieldNames) const
{
    if (!m_sortValid || !AllRecordsFetched() || m_useView) return false;
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.size() != m_sortFields.size()) return false;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).trimmed().compare(m_sortFields.at(i), Qt::CaseInsensitive) != 0) return false;
    return true;
}

namespace {

// DoSort and FindSorted must use the same collator, because a binary search works only under the
// order by which the rows were sorted.
QCollator sortCollator(bool caseInsensitive)
{
    QCollator c(QLocale(QLocale::German, QLocale::Austria));
    c.setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c;
}

// Must rank values as DoSort does: nulls first, texts by collation, the rest by CompareValues.
int compareForSort(const QVariant& a, const QVariant& b, const QCollator& collator)
{
    const bool an = IsNullValue(a);
    const bool bn = IsNullValue(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return collator.compare(a.toString(), b.toString());
    return CompareValues(a, b);
}

} // namespace

// Requires IsSortedOn for these fields. For the sorted values 10, 20, 20, 30 and the key 20, mid
// takes the values 2, 1 and 0, and lo ends at 1, the first 20.
int DataSet::FindSorted(const QList<Field*>& fields, const QVariantList& values)
{
    // binary search for the first record not below the key in the sort order, then the first exact
    // match among the records equal in that order
    const QCollator collator = sortCollator(m_sortCaseInsensitive);
    QVariantList keys;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        try {
            keys << (IsNullValue(values.at(i)) ? QVariant() : fields[i]->ToStorage(values.at(i)));
        } catch (const EDatabaseError&) {
            return -1;
        }
    }
    auto orderOf = [&](int pos) {
        const RecordValues row = RowValues(RowAt(pos));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            int c = compareForSort(row.At(fields[i]->m_dataIndex), keys.at(i), collator);
            // A descending column reverses the comparison, nulls included, exactly as in DoSort.
            if (i < m_sortAscending.size() && !m_sortAscending.at(i)) c = -c;
            if (c != 0) return c;
        }
        return 0;
    };
    int lo = 0, hi = ViewCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (orderOf(mid) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Equal in the sort order need not mean equal: a sort without regard to case treats "ab" and
    // "AB" alike, so RowMatches has to confirm the exact match.
    for (int p = lo; p < ViewCount() && orderOf(p) == 0; ++p)
        if (RowMatches(p, fields, values, {})) return p;
    return -1;
}

bool DataSet::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    return LocateEx(keyFields, keyValues, options, false);
}

// Moves to the first record with the given values and returns whether there was one. If not, the
// cursor stays where it is and AfterScroll is not called. inSortedDataSet only permits the binary
// search; FindRecord checks whether the order allows it.
bool DataSet::LocateEx(const QString& keyFields, const QVariant& keyValues, LocateOptions options,
                       bool inSortedDataSet)
{
    CheckBrowseMode();
    const QList<Field*> fields = FieldList(keyFields);
    const QVariantList values = KeyValueList(keyValues, int(fields.size()));
    DoBeforeScroll();
    const int pos = FindRecord(fields, values, options, inSortedDataSet);
    if (pos < 0) return false;
    m_bof = m_eof = false;
    PositionAt(pos, true);
    DoAfterScroll();
    return true;
}

// Returns values of the first matching record without moving the cursor. Several result fields
// give a list, and no match gives a null value. A pending edit in this data set is finished first,
// so the search sees its values.
QVariant DataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    CheckBrowseMode();
    const QList<Field*> fields = FieldList(keyFields);
    const QVariantList values = KeyValueList(keyValues, int(fields.size()));
    const int pos = FindRecord(fields, values, {}, true);
    if (pos < 0 || resultFields.trimmed().isEmpty()) return {};
    RecordScope scope(*this, pos);
    return FieldValues(resultFields);
}

// --- sorting

void DataSet::DoSort(const QStringList& fieldNames, const QList<bool>& ascending, bool caseInsensitive)
{
    CheckActive();
    CheckBrowseMode();
    QList<Field*> fields;
    for (const QString& name : fieldNames) {
        Field* f = FieldByName(name.trimmed());
        // All fields are checked before a row is moved, so an unsuitable one leaves the order as
        // it was.
        if (f->m_kind != FieldKind::Data || f->IsBlob())
            Raise(QStringLiteral("Nach dem Feld '%1' kann nicht sortiert werden").arg(f->FieldName()));
        fields << f;
    }
    FetchAll();
    const Bookmark keep = GetBookmark();
    const size_t n = m_rows.size();
    const QCollator collator = sortCollator(caseInsensitive);
    // sort keys of the texts once, instead of collating in every comparison; the other values are read
    // once too, instead of being unpacked in every comparison
    std::vector<std::vector<std::optional<QCollatorSortKey>>> textKeys(size_t(fields.size()));
    std::vector<std::vector<QVariant>> otherKeys(size_t(fields.size()));
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const int idx = fields[k]->m_dataIndex;
        if (!isTextType(fields[k]->DataType())) {
            auto& keys = otherKeys[size_t(k)];
            keys.reserve(n);
            for (size_t r = 0; r < n; ++r)
                keys.push_back(RowValues(m_rows[r]).At(idx));
            continue;
        }
        auto& keys = textKeys[size_t(k)];
        keys.resize(n);
        for (size_t r = 0; r < n; ++r) {
            const QVariant v = RowValues(m_rows[r]).At(idx);
            // An entry left unset stands for null, which keeps a null apart from an empty text.
            if (!IsNullValue(v)) keys[r] = collator.sortKey(v.toString());
        }
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    // Sorts row numbers instead of rows, so the key tables keep fitting during the sort. Being
    // stable, it leaves records with equal keys in their former order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (qsizetype k = 0; k < fields.size(); ++k) {
            int c;
            const auto& keys = textKeys[size_t(k)];
            // An empty table marks a column that is not text; its values are in otherKeys at the
            // same place.
            if (!keys.empty()) {
                const auto& ka = keys[size_t(a)];
                const auto& kb = keys[size_t(b)];
                if (!ka || !kb)
                    c = (!ka && !kb) ? 0 : (!ka ? -1 : 1);
                else
                    c = ka->compare(*kb);
            } else {
                const auto& values = otherKeys[size_t(k)];
                c = CompareValues(values[size_t(a)], values[size_t(b)]);
            }
            if (k < ascending.size() && !ascending.at(k)) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (int i : order)
        sorted.push_back(std::move(m_rows[size_t(i)]));
    m_rows = std::move(sorted);
    m_sortFields.clear();
    m_sortAscending.clear();
    for (qsizetype k = 0; k < fields.size(); ++k) {
        m_sortFields << fields[k]->FieldName();
        m_sortAscending << (k < ascending.size() ? ascending.at(k) : true);
    }
    m_sortCaseInsensitive = caseInsensitive;
    m_sortValid = true;
    RebuildView();
    // RebuildView kept the row number, but after the sort another record lies at that number, so
    // the right one is found again by its bookmark.
    if (keep) {
        const int pos = ViewIndexOf(keep);
        if (pos >= 0) m_cur = pos;
    }
    m_bof = m_eof = ViewCount() == 0;
    Resync();
}

// --- RecordScope

DataSet::RecordScope::RecordScope(DataSet& dataSet, int viewIndex, bool calculate)
    : m_ds(dataSet), m_savedData(dataSet.m_tempData), m_savedCalc(dataSet.m_tempCalc)
{
    if (!dataSet.Active() || viewIndex < 0) return;
    // For the record being edited no scope is set up, so the fields go on reading m_editBuffer and
    // the search sees the changed values.
    if (dataSet.m_state == DataSetState::Edit && viewIndex == dataSet.m_cur && !dataSet.m_tempData.IsSet())
        return;
    // Fetching can move the rows in memory, so it comes before a pointer into the row is taken.
    if (!dataSet.EnsureView(viewIndex)) return;
    const RecordValues values = RowValues(dataSet.RowAt(viewIndex));
    if (dataSet.m_calcFieldCount > 0) {
        // Without calculation the list still gets its full length, so calculated fields read as
        // null instead of running past the end.
        if (calculate) dataSet.CalculateFields(values, m_calc);
        else m_calc.resize(dataSet.m_calcFieldCount);
    }
    dataSet.m_tempData = values;
    dataSet.m_tempCalc = &m_calc;
    m_active = true;
}

// Puts back the saved values even if the constructor returned early; they are then the ones still
// in force.
DataSet::RecordScope::~RecordScope()
{
    m_ds.m_tempData = m_savedData;
    m_ds.m_tempCalc = m_savedCalc;
}

} // namespace data
