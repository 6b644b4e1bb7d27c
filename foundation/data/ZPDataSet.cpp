/*
 * Extends the Firebird data set with hooks for opening, closing, changing and posting, with field
 * classes of its own and with ways to copy, find and look up records. Post calls OnPreparePost
 * first, and DoBeforeClose uses the same path for a pending edit when m_postOnMasterScroll is set.
 * Values pass GetFieldData when read and SetFieldData when written, where a currency field may
 * convert them. The busy hooks around sorting are shared by all data sets. The free functions at
 * the end work on any data::DataSet, and those that take a pointer accept null.
 */
#include "foundation/data/ZPDataSet.h"

#include "foundation/data/ZPFields.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "platform/firebird/FbError.h"

namespace {

std::function<void()>& busyBegin()
{
    static std::function<void()> f;
    return f;
}

std::function<void()>& busyEnd()
{
    static std::function<void()> f;
    return f;
}

bool isTextField(const data::Field& f)
{
    const data::FieldType t = f.DataType();
    return t == data::FieldType::String || t == data::FieldType::FixedChar || t == data::FieldType::Memo;
}

// Lower-case names framed by ";" so that a name is found only as a whole entry.
QString framedList(const QString& names)
{
    // "ID;Name" becomes ";id;name;", which contains ";name;" but not ";nam;". Blanks are kept, so
    // "ID; Name" would not exclude Name: the list must be written without them.
    return QStringLiteral(";") + names.toLower() + QStringLiteral(";");
}

bool excluded(const QString& framed, const QString& fieldName)
{
    return framed.contains(QStringLiteral(";") + fieldName.toLower() + QStringLiteral(";"));
}

// Another user holds or changed the record: the typed values are kept for the user to decide.
bool isLockConflict(const std::exception& e)
{
    if (auto* fe = dynamic_cast<const fb::Error*>(&e)) return fe->isLockConflict();
    if (dynamic_cast<const fb::RecordChangedError*>(&e)) return true;
    return dynamic_cast<const ERVDeadlock*>(&e) != nullptr;
}

} // namespace

TZPDataSet::TZPDataSet(QObject* parent) : fb::FibDataSet(parent) {}

TZPDataSet::~TZPDataSet() = default;

void TZPDataSet::DisarmEvents()
{
    fb::FibDataSet::DisarmEvents();
    OnChange = nullptr;
    OnPreparePost = nullptr;
    OnCanClose = nullptr;
    OnOpenError = nullptr;
}

void TZPDataSet::KeyFromGenerator(const QString& KeyField, const QString& Generator)
{
    // A fresh options object replaces the current one, so options set earlier and not named here
    // return to their defaults.
    AutoUpdateOptions options;
    options.keyFields = KeyField;
    options.generatorName = Generator;
    options.whenGetGenId = WhenGetGenId::OnNewRecord;
    SetAutoUpdateOptions(options);
}

void TZPDataSet::SetBusyCursorHooks(std::function<void()> begin, std::function<void()> end)
{
    busyBegin() = std::move(begin);
    busyEnd() = std::move(end);
}

void TZPDataSet::SetLoadToMem(bool on)
{
    m_loadToMem = on;
    // A data set that is already open is loaded at once; for one opened later DoAfterOpen does it.
    if (on && Active()) FetchAll();
}

void TZPDataSet::SetActive(bool active)
{
    if (!active) {
        if (Active()) {
            // A handler that refuses makes the call return without an error and with the data set
            // still open, so a caller who depends on the close must check Active().
            bool canClose = true;
            if (OnCanClose) OnCanClose(*this, canClose);
            if (!canClose) return;
        }
        fb::FibDataSet::SetActive(false);
        return;
    }
    for (;;) {
        // Set anew in each round: without a handler, or when the handler leaves it alone, the
        // error is rethrown. Abort returns with the data set closed, and any other action tries to
        // open again, so a handler has to give up at some point.
        data::DataAction action = data::DataAction::Fail;
        try {
            fb::FibDataSet::SetActive(true);
            return;
        } catch (const fb::Error& e) {
            if (OnOpenError) OnOpenError(*this, e, action);
            if (action == data::DataAction::Fail) throw;
        } catch (const data::EDatabaseError& e) {
            if (OnOpenError) OnOpenError(*this, e, action);
            if (action == data::DataAction::Fail) throw;
        }
        if (action == data::DataAction::Abort) return; // swallowed: the data set stays closed
    }
}

void TZPDataSet::DataEvent(data::DataEvent event, data::Field* field)
{
    // The base class handles the event first, so OnChange sees the data set in its new state. A
    // return to browsing is not reported here.
    fb::FibDataSet::DataEvent(event, field);
    if (OnChange && event == data::DataEvent::UpdateState &&
        (State() == data::DataSetState::Edit || State() == data::DataSetState::Insert))
        OnChange(this);
}

void TZPDataSet::InternalDelete()
{
    // If the deletion throws, OnChange is not called, so listeners hear only of deletions that
    // happened.
    fb::FibDataSet::InternalDelete();
    if (OnChange) OnChange(this);
}

void TZPDataSet::Post()
{
    auto editing = [this] {
        const data::DataSetState s = State();
        return s == data::DataSetState::Edit || s == data::DataSetState::Insert ||
               s == data::DataSetState::SetKey;
    };
    // Outside an edit the call does nothing, so callers may post without checking the state.
    if (!editing()) return;
    if (OnPreparePost) OnPreparePost(*this);
    // Asked again because OnPreparePost may itself have posted or cancelled the record.
    if (editing()) fb::FibDataSet::Post();
}

void TZPDataSet::DoBeforeClose()
{
    fb::FibDataSet::DoBeforeClose();
    if (!m_postOnMasterScroll) return;
    // Post would also accept the SetKey state, but that is no record edit and is left alone on
    // closing.
    if (State() != data::DataSetState::Edit && State() != data::DataSetState::Insert) return;
    try {
        Post();
    } catch (const std::exception& e) {
        // A record locked or changed by someone else keeps the typed values: the data set stays open and
        // editing, so the user can try again or cancel. Any other failure drops the edit as it always did.
        if (!isLockConflict(e)) Cancel();
        throw;
    }
}

void TZPDataSet::DoAfterOpen()
{
    // Loading comes before the base call, so that what runs after opening already finds all
    // records.
    if (m_loadToMem) FetchAll();
    fb::FibDataSet::DoAfterOpen();
}

void TZPDataSet::DoOnCalcFields()
{
    if (!m_calcSuspended) fb::FibDataSet::DoOnCalcFields();
}

std::unique_ptr<data::Field> TZPDataSet::CreateField(const data::FieldDef& def)
{
    switch (def.type) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
        return std::make_unique<TZPIntegerField>(def.type);
    // The conversions in GetFieldData and SetFieldData work only on TZPCurrencyField, so
    // floating-point columns depend on this case.
    case data::FieldType::Float:
        return std::make_unique<TZPCurrencyField>();
    case data::FieldType::DateTime:
        return std::make_unique<TZPDateField>();
    default:
        return fb::FibDataSet::CreateField(def);
    }
}

bool TZPDataSet::ConvertsFieldData(const data::Field& field) const
{
    // This is the test for reading and asks for OnChangeUp; SetFieldData has its own with
    // OnChangeDown. A field that has just one of the handlers, and does not convert through
    // Brutto, is converted in that direction only.
    const TZPCurrencyField* c = AlsZPCurrencyField(field);
    return c && ((c->ShowsCurrency() && c->Brutto()) || c->OnChangeUp);
}

void TZPDataSet::GetFieldData(const data::Field& field, QVariant& value) const
{
    // A null stays null and is not turned into a number.
    if (data::IsNullValue(value) || !ConvertsFieldData(field)) return;
    value = AlsZPCurrencyField(field)->ChangeUp(data::ToDouble(value));
}

void TZPDataSet::SetFieldData(const data::Field& field, QVariant& value)
{
    if (data::IsNullValue(value)) return;
    const TZPCurrencyField* c = AlsZPCurrencyField(field);
    if (c && ((c->ShowsCurrency() && c->Brutto()) || c->OnChangeDown))
        value = c->ChangeDown(data::ToDouble(value));
}

bool TZPDataSet::ApplyDefaultValue(data::Field& field)
{
    bool applied = false;
    // The handler comes first and ends the matter by setting applied; only then does the field's
    // default expression count.
    if (OnApplyDefaultValue) OnApplyDefaultValue(*this, field, applied);
    if (applied) return true;
    // The compared text includes the single quotes. Such a default clears the field, so that the
    // word NULL is not stored as text.
    if (field.DefaultExpression() == QLatin1String("'NULL'")) {
        field.Clear();
        return true;
    }
    return ApplyDefaultExpression(field);
}

bool TZPDataSet::Locate(const QString& keyFields, const QVariant& keyValues, data::LocateOptions options)
{
    // many screens locate on every refresh: a record that already matches is neither searched nor scrolled
    if (!m_forceLocate && Active() && !IsEmpty() && ZPRecordMatches(*this, keyFields, keyValues, options))
        return true;
    return fb::FibDataSet::Locate(keyFields, keyValues, options);
}

bool TZPDataSet::ForceLocate(const QString& KeyFields, const QVariant& KeyValues, data::LocateOptions Options)
{
    // Switches off the shortcut in Locate. The flag must be reset on the error path too, or later
    // calls of Locate would always search.
    m_forceLocate = true;
    try {
        const bool found = Locate(KeyFields, KeyValues, Options);
        m_forceLocate = false;
        return found;
    } catch (...) {
        m_forceLocate = false;
        throw;
    }
}

QVariant TZPDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    QVariant result;
    // The search moves the real cursor. Controls and scroll handlers are switched off meanwhile,
    // so that neither the screen nor dependent code follows it, and the bookmark brings the old
    // record back.
    DisableControls();
    const data::Bookmark bookmark = GetBookmark();
    NotifyEvent beforeScroll = std::move(BeforeScroll);
    NotifyEvent afterScroll = std::move(AfterScroll);
    // A moved-from function object need not be empty, so the handlers are cleared explicitly.
    BeforeScroll = nullptr;
    AfterScroll = nullptr;
    auto restore = [&] {
        try {
            if (bookmark && BookmarkValid(bookmark)) GotoBookmark(bookmark);
        } catch (...) {
            // Even when the return to the old record fails, the handlers must come back and the
            // controls be enabled, or the data set would stay mute.
            BeforeScroll = std::move(beforeScroll);
            AfterScroll = std::move(afterScroll);
            EnableControls();
            throw;
        }
        BeforeScroll = std::move(beforeScroll);
        AfterScroll = std::move(afterScroll);
        EnableControls();
    };
    try {
        First();
        const bool sorted = IsSortedOn(keyFields);
        // When no record matches or resultFields is blank, the result stays an invalid QVariant.
        if (LocateEx(keyFields, keyValues, {}, sorted) && !resultFields.trimmed().isEmpty())
            result = FieldValues(resultFields);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

void TZPDataSet::DoSort(const QStringList& fieldNames, const QList<bool>& ascending, bool caseInsensitive)
{
    if (busyBegin()) busyBegin()();
    try {
        fb::FibDataSet::DoSort(fieldNames, ascending, caseInsensitive);
    } catch (...) {
        // The end hook runs on the error path as well, so each begin has its end.
        if (busyEnd()) busyEnd()();
        throw;
    }
    if (busyEnd()) busyEnd()();
}

void TZPDataSet::DuplicateRecord(const QString& ExcludedFields)
{
    // The values are read before Insert, which makes the new record the current one. All fields
    // are kept, even those not copied, so that positions in the list agree with Fields().
    QVariantList kept;
    for (data::Field* f : Fields())
        kept << f->Value();
    Insert();
    const QString framed = framedList(ExcludedFields);
    const auto& fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        data::Field* f = fields[i];
        // calculated values follow from the copied ones; read-only fields cannot take a value
        if (f->FieldKind() != data::FieldKind::Data || f->ReadOnly()) continue;
        // This overwrites what Insert has filled in. A key that is to keep its new value must
        // therefore be named in ExcludedFields.
        if (!excluded(framed, f->FieldName())) f->SetValue(kept.at(qsizetype(i)));
    }
}

void TZPDataSet::InsertCopyFrom(data::DataSet& Source, const QString& ExcludedFields)
{
    // Source has to be another data set: its values are read after this call, when this one
    // already stands on the new record.
    Insert();
    const QString framed = framedList(ExcludedFields);
    for (data::Field* src : Source.Fields()) {
        if (excluded(framed, src->FieldName())) continue;
        // Fields are paired by name, so the two data sets may differ in order and number of
        // fields; those without a partner are skipped.
        data::Field* dst = FindField(src->FieldName());
        if (!dst || dst->FieldKind() == data::FieldKind::Lookup || dst->ReadOnly()) continue;
        dst->SetValue(src->Value());
    }
}

void TZPDataSet::CreateMissingFields()
{
    if (!FieldDefs().Updated()) FieldDefs().Update();
    CreateFieldsForDefs();
}

void TZPDataSet::GotoRecordNo(int N)
{
    First();
    // Numbers count from 1: for N = 3 the cursor goes to the first record and then 2 further. Zero
    // and negative numbers stay on the first.
    if (N > 1) MoveBy(N - 1);
}

bool ZPRecordMatches(data::DataSet& DataSet, const QString& KeyFields, const QVariant& KeyValues,
                     data::LocateOptions Options)
{
    QList<data::Field*> fields;
    for (const QString& n : KeyFields.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) fields << DataSet.FieldByName(n.trimmed());
    if (fields.isEmpty()) return false;
    QVariantList keys;
    const bool isList = KeyValues.typeId() == QMetaType::QVariantList;
    // A single field takes its key bare or in a list of one: "ID" with 7 or with [7] gives the
    // keys [7]. Several fields need a list with one value each; "A;B" with a plain 7 gives no keys
    // and so no match.
    if (fields.size() == 1 && !(isList && KeyValues.toList().size() == 1))
        keys << KeyValues;
    else
        keys = KeyValues.toList();
    if (keys.size() != fields.size()) return false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QVariant& key = keys.at(i);
        QVariant value = fields[i]->Value();
        // A null never matches, not even another null; Locate then goes on to the real search.
        if (data::IsNullValue(key) || data::IsNullValue(value)) return false;
        // The field value is brought to the key's type, so an integer 7 matches the key "7". If
        // that is impossible, the record does not match.
        if (!value.convert(key.metaType())) return false;
        if (isTextField(*fields[i])) {
            QString k = key.toString();
            QString v = value.toString();
            if (Options.testFlag(data::loCaseInsensitive)) {
                k = k.toUpper();
                v = v.toUpper();
            }
            // Options count for text fields only. With loPartialKey, "Ber" matches "Berlin", in
            // every text field of the key and not just the last.
            if (Options.testFlag(data::loPartialKey) ? !v.startsWith(k) : v != k) return false;
        } else if (value != key) {
            return false;
        }
    }
    return true;
}

void ReopenDataSet(data::DataSet* DataSet)
{
    if (!DataSet) return;
    // The current record is lost here; callers who need it save the position before and restore it
    // after.
    DataSet->Close();
    DataSet->Open();
}

void SaveRecordPosition(data::DataSet* DataSet, TRecordPosition& Position)
{
    if (DataSet && DataSet->Active()) {
        Position.RecNo = DataSet->RecNo();
        // The first field serves as the key, so it should identify the record.
        Position.KeyValue = DataSet->FieldCount() > 0 ? DataSet->Fields().front()->Value() : QVariant();
    } else {
        Position.RecNo = 0;
        Position.KeyValue = QVariant();
    }
}

bool RestoreRecordPosition(data::DataSet* DataSet, TRecordPosition& Position)
{
    if (!DataSet || !DataSet->Active()) return false;
    if (Position.RecNo == 0 && data::IsNullValue(Position.KeyValue)) return false;
    // The old number is only a first guess, checked by the key below. With RecNo 5 and key 42
    // saved, a fifth record that still has key 42 needs no search; otherwise Locate looks for 42.
    if (!DataSet->IsEmpty() && Position.RecNo > 0 && Position.RecNo < DataSet->RecordCount())
        DataSet->SetRecNo(Position.RecNo);
    if (data::IsNullValue(Position.KeyValue) || DataSet->FieldCount() == 0) return false;
    data::Field* first = DataSet->Fields().front();
    if (data::EqualValues(first->Value(), Position.KeyValue)) return true;
    if (DataSet->Locate(first->FieldName(), Position.KeyValue)) {
        Position.RecNo = DataSet->RecNo();
        Position.KeyValue = first->Value();
        return true;
    }
    // Marks the record as not found. The key is kept, so a later call skips the number and
    // searches by key again.
    Position.RecNo = -1;
    return false;
}

void SetFieldValueIfChanged(data::DataSet* DataSet, const QString& FieldName, const QVariant& Value)
{
    if (!DataSet) return;
    data::Field* field = DataSet->FindField(FieldName);
    // An equal value returns before Edit, so the record is not put into editing for nothing. After
    // a real change it stays in editing, and the caller has to post.
    if (!field || data::EqualValues(field->Value(), Value)) return;
    if (DataSet->State() != data::DataSetState::Edit && DataSet->State() != data::DataSetState::Insert)
        DataSet->Edit();
    field->SetValue(Value);
}

void DeleteAllRecords(data::DataSet* DataSet)
{
    if (!DataSet) return;
    DataSet->First();
    // Delete makes the following record current, so there is no Next, which would skip every
    // second record. An exception ends the loop and leaves the remaining records in place.
    while (!DataSet->Eof())
        DataSet->Delete();
}
