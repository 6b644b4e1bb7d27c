/*
 * Turns the records of up to three linked data sets into planner items and writes edited items
 * back as records. Activation opens the data sets, resolves the mapped names to field pointers and
 * loads the items; from then on a change reported by a link refills just the items of the current
 * records. Loading, refreshing and writing all go through those bound pointers, where null means
 * "not mapped", and switching off drops pointers and items together. A busy flag keeps the cursor
 * moves and posts made here from coming back as refreshes, and the record key ties an item to its
 * record.
 */
#include "components/planmodel/ZPDBSource.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The variant values an item of each kind takes from its record (besides key and resource).
constexpr TZPPlanField kAllDayValues[] = {TZPPlanField::Objekt,      TZPPlanField::Erledigt,
                                          TZPPlanField::RechID,      TZPPlanField::KategorieID,
                                          TZPPlanField::Bezeichnung, TZPPlanField::Text};
// These are the last five mappings, positions 15 to 19, which the all-day mappings do not have. A
// new value field needs an entry here or in the list above as well as in isVariantValue, since
// SetValue ignores fields that function does not name.
constexpr TZPPlanField kMainOnlyValues[] = {TZPPlanField::Name, TZPPlanField::Adresse, TZPPlanField::Reminder,
                                            TZPPlanField::ParteiID, TZPPlanField::Periode};

bool isVariantValue(TZPPlanField field)
{
    switch (field) {
    case TZPPlanField::Key:
    case TZPPlanField::Erledigt:
    case TZPPlanField::Objekt:
    case TZPPlanField::Bezeichnung:
    case TZPPlanField::Text:
    case TZPPlanField::KategorieID:
    case TZPPlanField::RechID:
    case TZPPlanField::Name:
    case TZPPlanField::ParteiID:
    case TZPPlanField::Adresse:
    case TZPPlanField::Reminder:
    case TZPPlanField::Periode:
        return true;
    default:
        return false;
    }
}

bool planValueNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Two nulls count as equal whatever their types, and null never equals a real value, so null and 0
// differ. The setters rely on this to report a change only when there is one.
bool samePlanValue(const QVariant& a, const QVariant& b)
{
    const bool an = planValueNull(a);
    const bool bn = planValueNull(b);
    if (an || bn) return an == bn;
    return a == b;
}

// No key yet: null, or an empty text.
bool planKeyEmpty(const QVariant& key)
{
    return planValueNull(key) || (key.typeId() == QMetaType::QString && key.toString().isEmpty());
}

// Boolean, String and FixedChar fields go through the field's own boolean conversion; other types
// are treated as numbers.
bool holdsFlagAsText(const data::Field* f)
{
    const data::FieldType t = f->DataType();
    return t == data::FieldType::Boolean || t == data::FieldType::String || t == data::FieldType::FixedChar;
}

// In a number field anything but 0 reads as true, and writePlanFlag stores just 0 or 1: a stored 2
// reads as true and goes back as 1.
bool readPlanFlag(const data::Field* f)
{
    return holdsFlagAsText(f) ? f->AsBoolean() : f->AsInteger() != 0;
}

void writePlanFlag(data::Field* f, bool value)
{
    if (holdsFlagAsText(f))
        f->SetAsBoolean(value);
    else
        f->SetAsInteger(value ? 1 : 0);
}

// Declared noreturn because callers use the checked pointer straight after the test.
[[noreturn]] void raiseNotMapped(const char* property)
{
    throw ESPDBError(QStringLiteral("Property '%1' must be mapped to a field").arg(QLatin1String(property)));
}

[[noreturn]] void raiseResourcesMapping()
{
    throw ESPDBError(QStringLiteral("Error in resources mapping"));
}

[[noreturn]] void raiseKeyRequired()
{
    throw ESPDBError(QStringLiteral("A key field name is required to modify data"));
}

[[noreturn]] void raiseNotLocated()
{
    throw ESPDBError(QStringLiteral("The requested item could not be located"));
}

// The item's class tells which data set it belongs to. TZPDBPlanItem derives from TZPPlanItem, so
// a cast to the base class fits both kinds and cannot separate them.
bool isMainItem(const TSPPlanItem* item)
{
    return dynamic_cast<const TZPDBPlanItem*>(item) != nullptr;
}

} // namespace

// ------------------------------------------------------------------------------------- TZPPlanItem

TZPPlanItem::TZPPlanItem(TSPCustomSource* Source) : TSPPlanItem(Source) {}

// The array has a slot for every mapping, indexed by the enum position. Slots of mappings such as
// Color stay unused, because those values live in the base item.
QVariant TZPPlanItem::Value(TZPPlanField Field) const
{
    return isVariantValue(Field) ? m_values[size_t(Field)] : QVariant();
}

void TZPPlanItem::SetValue(TZPPlanField Field, const QVariant& Value)
{
    if (!isVariantValue(Field)) return;
    QVariant& slot = m_values[size_t(Field)];
    // An equal value returns before Changed, so refilling an item from an unmodified record
    // reports no change for these values.
    if (samePlanValue(slot, Value)) return;
    slot = Value;
    Changed();
}

void TZPPlanItem::SetResourceValue(const QVariant& v)
{
    if (samePlanValue(m_resourceValue, v)) return;
    m_resourceValue = v;
    Changed();
}

void TZPPlanItem::SetImageIndex(int Index)
{
    if (Index == m_imageIndex) return;
    m_imageIndex = Index;
    if (Index < 0)
        ClearImageIndexes();
    else
        AddImageIndex(Index);
}

void TZPPlanItem::SaveWithFields(const QStringList& Fields)
{
    auto* source = qobject_cast<TZPDBSource*>(Source());
    // The cast also gives null for an item without a source, so both that case and a source of
    // another class end here before anything is written.
    if (!source) throw std::logic_error("SaveWithFields: the item belongs to no data-base planner source");
    try {
        source->WriteItem(this, Fields);
    } catch (...) {
        Restore();
        throw;
    }
    Save();
}

// -------------------------------------------------------------------------------- TZPFieldMappings

QString TZPFieldMappings::FieldName(TZPPlanField Field) const
{
    return HasMapping(Field) ? m_names[size_t(Field)] : QString();
}

void TZPFieldMappings::SetFieldName(TZPPlanField Field, const QString& Name)
{
    // HasMapping comes first: for an all-day mapping a position of 15 or more is ignored and the
    // source stays on.
    if (!HasMapping(Field) || m_names[size_t(Field)] == Name) return;
    // The bound pointers were resolved from the old name, so the source must drop them.
    // SetActive(false) also cancels an activation waiting for Loaded; set the names before asking
    // for activation. The source is not switched on again here.
    if (m_owner) m_owner->SetActive(false);
    m_names[size_t(Field)] = Name;
}

void TZPFieldMappings::Assign(const TZPFieldMappings& Source)
{
    if (&Source == this) return;
    // The smaller count limits the copy: from main mappings (20) to all-day mappings (15) the
    // first 15 names are taken. In the other direction the last five names of the target keep
    // their values.
    const int n = std::min(MappingCount(), Source.MappingCount());
    for (int i = 0; i < n; ++i)
        SetFieldName(TZPPlanField(i), Source.FieldName(TZPPlanField(i)));
}

// ------------------------------------------------------------------------------- TZPResourceFields

void TZPResourceFields::SetIDField(const QString& Value)
{
    if (m_idField == Value) return;
    m_idField = Value;
    if (m_owner) m_owner->SetActive(false);
}

void TZPResourceFields::SetNameField(const QString& Value)
{
    if (m_nameField == Value) return;
    m_nameField = Value;
    if (m_owner) m_owner->SetActive(false);
}

void TZPResourceFields::Assign(const TZPResourceFields& Source)
{
    if (&Source == this) return;
    SetIDField(Source.IDField());
    SetNameField(Source.NameField());
}

// ------------------------------------------------------------------------------ TZPPlannerDataLink

void TZPPlannerDataLink::ActiveChanged()
{
    if (!Active() && m_source) m_source->SetActive(false);
}

void TZPPlannerDataLink::DataSetChanged()
{
    if (m_source && !m_scrolling) m_source->LinkChanged(this);
}

// The flag covers the base call, so a DataSetChanged arriving during it is ignored. It has to be
// reset on an exception too, or later record changes would no longer reach the source.
void TZPPlannerDataLink::DataSetScrolled()
{
    // A move of the cursor changes no record: the items stay as they are.
    m_scrolling = true;
    try {
        data::DataLink::DataSetScrolled();
    } catch (...) {
        m_scrolling = false;
        throw;
    }
    m_scrolling = false;
}

// -------------------------------------------------------------------------------------- TZPDBSource

// Busy (no refreshes from the links) and, when asked, an update bracket, both closed on every way out.
class TZPDBSource::BusyScope
{
public:
    // The flag is a plain bool and not a counter: the end of an inner scope would clear it while
    // the outer one still runs, so scopes must not be nested.
    BusyScope(TZPDBSource& source, bool update) : m_source(source), m_update(update)
    {
        m_source.m_busy = true;
        if (m_update) m_source.BeginUpdate();
    }
    ~BusyScope()
    {
        // The update bracket closes while the source is still busy, so a link notification set off
        // by EndUpdate does not start a refresh.
        if (m_update) m_source.EndUpdate();
        m_source.m_busy = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TZPDBSource& m_source;
    bool m_update;
};

TZPDBSource::TZPDBSource(QObject* parent)
    : TSPCustomSource(parent), m_mainLink(std::make_unique<TZPPlannerDataLink>(this)),
      m_allDayLink(std::make_unique<TZPPlannerDataLink>(this)),
      m_resourcesLink(std::make_unique<TZPPlannerDataLink>(this)),
      m_fieldMappings(std::make_unique<TZPDBFieldMappings>(this)),
      m_allDayFieldMappings(std::make_unique<TZPFieldMappings>(this)),
      m_resourceFields(std::make_unique<TZPResourceFields>(this))
{
}

TZPDBSource::~TZPDBSource()
{
    // This has to come before m_destroying is set, because SetActive returns at once after that.
    // The flag then stops calls that the links make into the source while they are being released.
    SetActive(false);
    m_destroying = true;
    m_resourcesLink.reset();
    m_mainLink.reset();
    m_fieldMappings.reset();
    m_allDayFieldMappings.reset();
    m_resourceFields.reset();
    m_allDayLink.reset();
}

void TZPDBSource::SetActive(bool Value)
{
    if (m_destroying) return;
    // Switching off also runs when the source is already off, and it withdraws a waiting
    // activation. The data sets themselves are left open.
    if (!Value) {
        m_deferredActive = false;
        m_active = false;
        ClearBoundFields();
        ClearItems();
        return;
    }
    if (m_loading) {
        m_deferredActive = true;
        return;
    }
    if (m_active) return;
    // m_active is still false here, so notifications caused by opening the data sets are ignored
    // by LinkChanged. If opening or binding raises, the source has not become active.
    for (TZPPlannerDataLink* link : {m_mainLink.get(), m_resourcesLink.get(), m_allDayLink.get()})
        if (data::DataSet* ds = link->DataSet()) ds->Open();
    BindFields();
    m_active = true;
    try {
        LoadItems();
    } catch (...) {
        // A source that could not load stays off rather than showing a part of its records.
        SetActive(false);
        throw;
    }
}

void TZPDBSource::Loaded()
{
    // Cleared before SetActive, which would otherwise just defer the activation again.
    m_loading = false;
    if (m_deferredActive) {
        m_deferredActive = false;
        SetActive(true);
    }
}

data::DataSource* TZPDBSource::DataSource() const
{
    return m_mainLink->DataSource();
}

data::DataSource* TZPDBSource::AllDaySource() const
{
    return m_allDayLink->DataSource();
}

data::DataSource* TZPDBSource::ResourcesSource() const
{
    return m_resourcesLink->DataSource();
}

void TZPDBSource::SetDataSource(data::DataSource* Value)
{
    SetLinkSource(*m_mainLink, Value);
}

void TZPDBSource::SetAllDaySource(data::DataSource* Value)
{
    SetLinkSource(*m_allDayLink, Value);
}

void TZPDBSource::SetResourcesSource(data::DataSource* Value)
{
    SetLinkSource(*m_resourcesLink, Value);
}

void TZPDBSource::SetLinkSource(TZPPlannerDataLink& Link, data::DataSource* Value)
{
    if (Link.DataSource() == Value) return;
    // Loading goes back to the first record and returns to a bookmark, and writing searches for
    // keys; a forward-only data set can do none of this. The test is made before the source is
    // switched off, so a refused data source leaves everything as it was.
    if (Value && Value->DataSet() && Value->DataSet()->Unidirectional())
        throw data::EDatabaseError(
            QStringLiteral("Diese Operation ist bei einer unidirektionalen Datenemenge nicht gestattet"));
    // The fields bound so far belong to the former data set.
    if (m_active) SetActive(false);
    // A data source that is freed takes itself out of the link, which clears the property.
    Link.SetDataSource(Value);
}

void TZPDBSource::ClearBoundFields()
{
    m_mainFields.fill(nullptr);
    m_allDayFields.fill(nullptr);
    m_resourceIDField = nullptr;
    m_resourceNameField = nullptr;
}

bool TZPDBSource::ResourcesLinked() const
{
    return m_resourcesLink->DataSet() != nullptr;
}

// Without a resources data set there is nothing to wait for. With one assigned it must be open,
// because resource ids are looked up in it.
bool TZPDBSource::ResourcesReady() const
{
    return !ResourcesLinked() || m_resourcesLink->Active();
}

void TZPDBSource::BindFields()
{
    // Starting from null keeps fields that are unmapped, or whose data set is closed, at null. The
    // rest of the class tests for exactly that.
    ClearBoundFields();
    if (m_mainLink->Active()) {
        data::DataSet* ds = m_mainLink->DataSet();
        for (int i = 0; i < m_fieldMappings->MappingCount(); ++i) {
            const QString name = m_fieldMappings->FieldName(TZPPlanField(i));
            if (!name.isEmpty()) m_mainFields[size_t(i)] = ds->FieldByName(name);
        }
    }
    if (m_allDayLink->Active()) {
        data::DataSet* ds = m_allDayLink->DataSet();
        for (int i = 0; i < m_allDayFieldMappings->MappingCount(); ++i) {
            const QString name = m_allDayFieldMappings->FieldName(TZPPlanField(i));
            if (!name.isEmpty()) m_allDayFields[size_t(i)] = ds->FieldByName(name);
        }
    }
    if (m_resourcesLink->Active()) {
        data::DataSet* ds = m_resourcesLink->DataSet();
        if (!m_resourceFields->IDField().isEmpty())
            m_resourceIDField = ds->FieldByName(m_resourceFields->IDField());
        if (!m_resourceFields->NameField().isEmpty())
            m_resourceNameField = ds->FieldByName(m_resourceFields->NameField());
    }
}

// Start, end and title are the mappings a load cannot do without. Other fields are skipped when
// unmapped, though a mapped resource field needs both resource fields once resources are linked.
void TZPDBSource::CheckMainMappings() const
{
    if (!m_mainFields[size_t(TZPPlanField::StartTime)]) raiseNotMapped("StartTime");
    if (!m_mainFields[size_t(TZPPlanField::EndTime)]) raiseNotMapped("EndTime");
    if (!m_mainFields[size_t(TZPPlanField::Title)]) raiseNotMapped("Title");
}

void TZPDBSource::CheckAllDayMappings() const
{
    if (!m_allDayFields[size_t(TZPPlanField::StartTime)]) raiseNotMapped("StartTime");
    if (!m_allDayFields[size_t(TZPPlanField::EndTime)]) raiseNotMapped("EndTime");
    if (!m_allDayFields[size_t(TZPPlanField::Title)]) raiseNotMapped("Title");
}

void TZPDBSource::LoadItems()
{
    // Returns quietly, with the present items untouched, when the main data set is closed, the
    // resources are not ready or the source is already at work.
    if (!m_mainLink->Active() || m_busy || !ResourcesReady()) return;
    // Both checks run before ClearItems, so a missing mapping raises while the present items still
    // exist.
    CheckMainMappings();
    const bool allDay = m_allDayLink->Active();
    if (allDay) CheckAllDayMappings();

    BusyScope busy(*this, true);
    ClearItems();
    ResourceNames resourceNames;
    // Points to a local object for the length of this load; Forget resets it on every way out, so
    // it never dangles. FillItem takes a null pointer to mean a single refresh without a cache.
    m_resourceNames = ResourcesLinked() ? &resourceNames : nullptr;
    struct Forget
    {
        ResourceNames*& names;
        ~Forget() { names = nullptr; }
    } forget{m_resourceNames};

    data::DataSet* ds = m_mainLink->DataSet();
    const data::Bookmark mark = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto* item = new TZPDBPlanItem(this);
        try {
            LoadItem(item);
        } catch (...) {
            delete item;
            throw;
        }
    }
    if (mark && ds->BookmarkValid(mark)) ds->GotoBookmark(mark);

    // All-day items are loaded after the appointments and within the same update bracket, so both
    // kinds arrive as one update.
    if (allDay) {
        data::DataSet* ads = m_allDayLink->DataSet();
        const data::Bookmark allDayMark = ads->GetBookmark();
        try {
            for (ads->First(); !ads->Eof(); ads->Next()) {
                auto* item = new TZPPlanItem(this);
                try {
                    LoadAllDayItem(item);
                } catch (...) {
                    delete item;
                    throw;
                }
            }
        } catch (...) {
            if (allDayMark && ads->BookmarkValid(allDayMark)) ads->GotoBookmark(allDayMark);
            throw;
        }
        if (allDayMark && ads->BookmarkValid(allDayMark)) ads->GotoBookmark(allDayMark);
    }
    // Names taken from the cache do not move the resources cursor. With ids 3, 5, 3 the last
    // search stopped at 5, so 3 is located once more. An id that was not found never becomes
    // lastFound.
    if (resourceNames.lastFound)
        m_resourcesLink->DataSet()->Locate(m_resourceIDField->FieldName(), *resourceNames.lastFound);
}

void TZPDBSource::LoadItem(TZPDBPlanItem* Item)
{
    FillItem(Item, m_mainFields, true);
}

void TZPDBSource::LoadAllDayItem(TZPPlanItem* Item)
{
    FillItem(Item, m_allDayFields, false);
}

// Serves both loading and refreshing: a property whose field is not mapped keeps the value the
// item has. The start is set before the end because the end may fall back to it.
void TZPDBSource::FillItem(TZPPlanItem* Item, const BoundFields& Fields, bool MainItem)
{
    auto field = [&Fields](TZPPlanField f) { return Fields[size_t(f)]; };

    const data::Field* startField = field(TZPPlanField::StartTime);
    const data::Field* endField = field(TZPPlanField::EndTime);
    const QDateTime start = startField ? startField->AsDateTime() : QDateTime();
    if (startField) Item->SetStartTime(start);
    if (endField) {
        const QDateTime end = endField->AsDateTime();
        // An all-day item takes its end as stored. An appointment takes it only if it is valid and
        // later than a valid start: from 10:00 to 11:00 is kept, while an end of 09:00 becomes
        // 10:00.
        if (!MainItem || (end.isValid() && (!start.isValid() || end > start)))
            Item->SetEndTime(end);
        else if (startField)
            // An appointment without a later end ends at its start, also when its item ended later.
            Item->SetEndTime(Item->StartTime());
    }
    if (const data::Field* f = field(TZPPlanField::Title)) Item->SetTitle(f->AsString());

    for (TZPPlanField v : kAllDayValues)
        if (const data::Field* f = field(v)) Item->SetValue(v, f->Value());
    if (MainItem)
        for (TZPPlanField v : kMainOnlyValues)
            if (const data::Field* f = field(v)) Item->SetValue(v, f->Value());

    if (const data::Field* f = field(TZPPlanField::BusyStatus)) Item->SetBusyStatus(quint8(f->AsInteger()));
    if (const data::Field* f = field(TZPPlanField::Color)) Item->SetColor(f->AsInteger());
    if (const data::Field* f = field(TZPPlanField::AllDayEvent)) Item->SetAllDayEvent(readPlanFlag(f));
    if (const data::Field* f = field(TZPPlanField::IsPrivate)) Item->SetIsPrivate(readPlanFlag(f));

    if (const data::Field* f = field(TZPPlanField::Resource)) {
        const QVariant value = f->Value();
        if (ResourcesLinked()) {
            // Tested before the id is used, so linked resources with only one of their two fields
            // mapped raise here even for a record with no resource.
            if (!m_resourceIDField || !m_resourceNameField) raiseResourcesMapping();
            Item->SetResourceValue(value);
            if (!m_resourceNames) {
                if (m_resourcesLink->DataSet()->Locate(m_resourceIDField->FieldName(), value))
                    Item->SetResource(m_resourceNameField->AsString());
            } else {
                // Tens of thousands of appointments share a few employees: each employee is looked for
                // once, not the resources moved (and their controls told) for every appointment.
                const QString key =
                    (data::IsNullValue(value) ? QStringLiteral("N") : QStringLiteral("V")) + value.toString();
                // The letter in front keeps null and empty text apart: null gives "N", empty text
                // "V" and the id 7 "V7".
                auto it = m_resourceNames->names.find(key);
                if (it == m_resourceNames->names.end()) {
                    // A failed search is stored as an empty optional, so an id missing from the
                    // resources is also searched for just once per load.
                    std::optional<QString> name;
                    if (m_resourcesLink->DataSet()->Locate(m_resourceIDField->FieldName(), value))
                        name = m_resourceNameField->AsString();
                    it = m_resourceNames->names.insert(key, name);
                }
                if (it->has_value()) {
                    Item->SetResource(**it);
                    m_resourceNames->lastFound = value;
                }
            }
        } else {
            Item->SetResourceValue(value);
            Item->SetResource(f->AsString());
        }
    }

    if (const data::Field* f = field(TZPPlanField::Key)) Item->SetKey(f->Value());
    // Makes the record's values the saved copy, the state that SaveWithFields returns to when
    // writing fails.
    Item->Save();
}

TZPPlanItem* TZPDBSource::FindItem(const QVariant& Key, bool MainItem) const
{
    for (TSPPlanItem* item : Items()) {
        auto* planItem = dynamic_cast<TZPPlanItem*>(item);
        // Keys are compared within one kind only, since an appointment and an all-day record may
        // carry the same key.
        if (!planItem || isMainItem(planItem) != MainItem) continue;
        if (!planValueNull(planItem->Key()) && samePlanValue(planItem->Key(), Key)) return planItem;
    }
    return nullptr;
}

void TZPDBSource::RefreshItem(data::DataSet* DataSet, const BoundFields& Fields, bool MainItem)
{
    const data::Field* keyField = Fields[size_t(TZPPlanField::Key)];
    // Without a key field, a record or a key value the record cannot be matched to an item, so
    // nothing is filled or created. This covers a record being inserted that has no key yet.
    if (!keyField || DataSet->IsEmpty()) return;
    const QVariant key = keyField->Value();
    if (planValueNull(key)) return;
    TZPPlanItem* item = FindItem(key, MainItem);
    const bool created = item == nullptr;
    if (created) item = MainItem ? new TZPDBPlanItem(this) : new TZPPlanItem(this);
    try {
        FillItem(item, Fields, MainItem);
    } catch (...) {
        // Only an item made in this call is deleted; one found by its key stays in the source.
        if (created) delete item;
        throw;
    }
}

void TZPDBSource::RefreshCurrent()
{
    if (!m_mainLink->Active() || !ResourcesReady()) return;
    // Filling an item can move the resources cursor. The busy flag keeps the resulting
    // notifications from starting another refresh inside this one.
    BusyScope busy(*this, true);
    RefreshItem(m_mainLink->DataSet(), m_mainFields, true);
    if (m_allDayLink->Active()) RefreshItem(m_allDayLink->DataSet(), m_allDayFields, false);
}

void TZPDBSource::LinkChanged(TZPPlannerDataLink* /*Link*/)
{
    if (m_active && !m_busy && !m_destroying) RefreshCurrent();
}

bool TZPDBSource::CanModify() const
{
    // The key mapping is required because WriteRecord finds an existing record by its key.
    return TSPCustomSource::CanModify() && m_mainLink->Active() && m_mainLink->DataSet()->CanModify() &&
           !m_fieldMappings->KeyField().isEmpty();
}

bool TZPDBSource::ItemEditText(const TSPPlanItem* Item, QString& Text) const
{
    const auto* item = dynamic_cast<const TZPDBPlanItem*>(Item);
    if (!item || !CanModify() || m_fieldMappings->BezeichnungField().isEmpty()) return false;
    Text = item->Bezeichnung().toString();
    return true;
}

void TZPDBSource::SetItemEditText(TSPPlanItem* Item, const QString& Text)
{
    if (auto* item = dynamic_cast<TZPDBPlanItem*>(Item))
        item->SetBezeichnung(Text.isEmpty() ? QVariant() : QVariant(Text));
}

TSPPlanItem* TZPDBSource::NewItem()
{
    // The new item has a null key, which makes WriteRecord append a record instead of searching
    // for one.
    return new TZPDBPlanItem(this);
}

bool TZPDBSource::LocateItem(TSPPlanItem* Item)
{
    auto* planItem = dynamic_cast<TZPPlanItem*>(Item);
    if (!planItem || planKeyEmpty(planItem->Key())) return false;
    const bool main = isMainItem(planItem);
    TZPPlannerDataLink& link = main ? *m_mainLink : *m_allDayLink;
    // Bound fields are null while the source is off, so this returns false then, even if the data
    // set is open.
    const data::Field* keyField = (main ? m_mainFields : m_allDayFields)[size_t(TZPPlanField::Key)];
    if (!keyField || !link.Active()) return false;
    return link.DataSet()->Locate(keyField->FieldName(), planItem->Key());
}

void TZPDBSource::WriteItem(TSPPlanItem* Item, const QStringList& Fields)
{
    if (auto* planItem = dynamic_cast<TZPPlanItem*>(Item)) WriteRecord(planItem, &Fields);
    // Calls the base version by name: the override of this class would write the record a second
    // time. If WriteRecord raises, the base step is not reached.
    TSPCustomSource::DoItemSave(Item);
}

void TZPDBSource::DoItemSave(TSPPlanItem* Item)
{
    if (auto* planItem = dynamic_cast<TZPPlanItem*>(Item)) WriteRecord(planItem, nullptr);
    TSPCustomSource::DoItemSave(Item);
}

// Finds or appends the record, fills the mapped fields, applies the extra lines, posts and reads
// the key back. The mapping checks come before Append and Edit, so a wrong setup raises without
// opening an edit.
void TZPDBSource::WriteRecord(TZPPlanItem* Item, const QStringList* Fields)
{
    const bool main = isMainItem(Item);
    const BoundFields& bound = main ? m_mainFields : m_allDayFields;
    auto field = [&bound](TZPPlanField f) { return bound[size_t(f)]; };
    data::Field* keyField = field(TZPPlanField::Key);
    if (!keyField) raiseKeyRequired();
    if (ResourcesLinked() && (!m_resourceIDField || !m_resourceNameField)) raiseResourcesMapping();

    data::DataSet* ds = (main ? m_mainLink : m_allDayLink)->DataSet();
    // Busy also when locating fails: a source left busy would never refresh or load again.
    BusyScope busy(*this, false);
    if (planValueNull(Item->Key())) {
        ds->Append();
    } else {
        if (!ds->Locate(keyField->FieldName(), Item->Key())) raiseNotLocated();
        ds->Edit();
    }
    try {
        const QDateTime start = Item->StartTime();
        if (data::Field* f = field(TZPPlanField::StartTime)) f->SetAsDateTime(start);
        if (data::Field* f = field(TZPPlanField::EndTime)) {
            const QDateTime end = Item->EndTime();
            // An all-day item of up to 24 hours is stored with its end equal to its start. From 1
            // May 00:00 to 2 May 00:00 is 86,400,000 ms, so 1 May is written as the end; an end of
            // 3 May 00:00 is written unchanged.
            const bool oneDay =
                !end.isValid() || (start.isValid() && start.msecsTo(end) <= qint64(24) * 60 * 60 * 1000);
            f->SetAsDateTime(Item->AllDayEvent() && oneDay ? start : end);
        }
        if (data::Field* f = field(TZPPlanField::Title)) f->SetAsString(Item->Title());
        for (TZPPlanField v : kAllDayValues)
            if (data::Field* f = field(v)) f->SetValue(Item->Value(v));
        if (main)
            for (TZPPlanField v : kMainOnlyValues)
                if (data::Field* f = field(v)) f->SetValue(Item->Value(v));
        if (data::Field* f = field(TZPPlanField::BusyStatus)) f->SetAsInteger(Item->BusyStatus());
        if (data::Field* f = field(TZPPlanField::Color)) f->SetAsInteger(Item->Color());
        if (data::Field* f = field(TZPPlanField::AllDayEvent)) writePlanFlag(f, Item->AllDayEvent());
        if (data::Field* f = field(TZPPlanField::IsPrivate)) writePlanFlag(f, Item->IsPrivate());

        if (data::Field* f = field(TZPPlanField::Resource)) {
            if (ResourcesLinked()) {
                // The reverse of loading: the item holds the display name, the record needs the
                // id. A name the resources lack raises and cancels the edit, while an empty one
                // that finds no record clears the field.
                if (m_resourcesLink->DataSet()->Locate(m_resourceNameField->FieldName(), Item->Resource()))
                    f->SetValue(m_resourceIDField->Value());
                else if (!Item->Resource().isEmpty())
                    raiseResourcesMapping();
                else
                    f->Clear();
            } else {
                f->SetAsString(Item->Resource());
            }
        }

        // The lines come after the item's own values, so a line for a mapped field replaces what
        // was written above.
        if (Fields) {
            for (const QString& line : *Fields) {
                // The first equals sign separates name and value: "X=a=b" puts "a=b" into field X.
                // A line without one is skipped.
                const qsizetype eq = line.indexOf(u'=');
                if (eq < 0) continue;
                data::Field* f = ds->FindField(line.left(eq));
                if (!f) continue;
                try {
                    f->SetAsString(line.mid(eq + 1));
                } catch (const std::exception&) {
                    // The change windows send lines for every data set they serve; a field that is
                    // missing here or refuses the value is left as it is.
                }
            }
        }

        ds->Post();
        // Read after Post, so an appended item receives the key its record now holds. With that
        // key the next save edits this record instead of appending another.
        Item->SetKey(keyField->Value());
    } catch (...) {
        const data::DataSetState state = ds->State();
        // The failure may also come after Post, when no edit is open, so Cancel is called only
        // while the data set is still editing or inserting.
        if (state == data::DataSetState::Edit || state == data::DataSetState::Insert) ds->Cancel();
        throw;
    }
}

void TZPDBSource::DoItemDelete(TSPPlanItem* Item)
{
    // Only an appointment's record is deleted. An all-day item goes straight to the base class and
    // its record stays.
    if (auto* planItem = dynamic_cast<TZPDBPlanItem*>(Item)) {
        data::Field* keyField = m_mainFields[size_t(TZPPlanField::Key)];
        if (!keyField) raiseKeyRequired();
        // An appointment that was never stored has no key and thus no record to delete; only the
        // base step runs for it.
        if (!planKeyEmpty(planItem->Key())) {
            data::DataSet* ds = m_mainLink->DataSet();
            BusyScope busy(*this, false);
            // Raising here keeps the item, since the base step below is not reached when its
            // record cannot be found.
            if (!ds->Locate(keyField->FieldName(), planItem->Key())) raiseNotLocated();
            ds->Delete();
        }
    }
    TSPCustomSource::DoItemDelete(Item);
}

void TZPDBSource::DoItemChange(TSPPlanItem* Item)
{
    TSPCustomSource::DoItemChange(Item);
    // Calling an empty std::function throws, so the handler is tested first.
    if (OnItemChanged) OnItemChanged(Item);
}
