/*
 * Relays data set events and state changes to registered links and to Qt signal listeners. Events
 * enter through DataSource::NotifyDataEvent, which sends state updates to NotifyActive and passes
 * the others to DataLink::DataEvent, where they become virtual hook calls. Each link caches its
 * active and editing flags, and UpdateState calls a hook only when a flag flips. Sources and links
 * point at each other without ownership, so either destructor must detach from the other side.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace data {

// -------------------------------------------------------------------------------------- DataSource

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    if (m_dataSet) m_dataSet->RemoveDataSource(this);
    m_dataSet = nullptr;
    // SetDataSource(nullptr) calls back into RemoveLink, which shrinks m_links, so the loop needs
    // its own copy.
    const QList<DataLink*> links = m_links;
    for (DataLink* l : links)
        l->SetDataSource(nullptr);
}

void DataSource::SetDataSet(data::DataSet* dataSet)
{
    if (dataSet == m_dataSet) return;
    // Must be read before m_dataSet changes, because State() asks the current data set.
    const bool wasActive = State() != DataSetState::Inactive;
    if (m_dataSet) m_dataSet->RemoveDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet) m_dataSet->AddDataSource(this);
    NotifyActive();
    // From one open data set to another: the links still hold what they found in the old one.
    if (wasActive && State() != DataSetState::Inactive) {
        const QList<DataLink*> links = m_links;
        // A hook may remove other links while the copy is walked; the contains test looks only at
        // the pointer value, so a link already gone is never dereferenced.
        for (DataLink* l : links)
            if (m_links.contains(l) && l->Active()) l->LayoutChanged();
        emit dataChanged(nullptr);
    }
}

void DataSource::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    NotifyActive();
}

DataSetState DataSource::State() const
{
    return (m_dataSet && m_enabled) ? m_dataSet->State() : DataSetState::Inactive;
}

void DataSource::Edit()
{
    if (m_autoEdit && State() == DataSetState::Browse) m_dataSet->Edit();
}

void DataSource::NotifyActive()
{
    const DataSetState s = State();
    const bool wasActive = m_lastState != DataSetState::Inactive;
    const bool changed = s != m_lastState;
    // Stored before the hooks run, so a nested call compares against the new state. Inactive to
    // Browse emits both signals below; Browse to Edit, or closing, emits only stateChanged.
    m_lastState = s;
    const QList<DataLink*> links = m_links;
    for (DataLink* l : links)
        if (m_links.contains(l)) l->UpdateState();
    if (changed) emit stateChanged();
    if (s != DataSetState::Inactive && !wasActive) emit dataChanged(nullptr);
}

void DataSource::NotifyDataEvent(data::DataEvent event, Field* field)
{
    // Nothing is queued while disabled; SetEnabled(true) brings the links up to date through
    // NotifyActive.
    if (!m_enabled) return;
    if (event == data::DataEvent::UpdateState) {
        NotifyActive();
        return;
    }
    const QList<DataLink*> links = m_links;
    for (DataLink* l : links)
        if (m_links.contains(l)) l->DataEvent(event, field);
    switch (event) {
    case data::DataEvent::FieldChange:
    case data::DataEvent::RecordChange:
        emit dataChanged(field);
        break;
    case data::DataEvent::DataSetChange:
    case data::DataEvent::DataSetScroll:
    case data::DataEvent::LayoutChange:
        emit dataChanged(nullptr);
        break;
    case data::DataEvent::UpdateRecord:
        emit updateData();
        break;
    // CheckBrowseMode and FocusControl reach the links but have no signal.
    default:
        break;
    }
}

void DataSource::AddLink(DataLink* link)
{
    if (!m_links.contains(link)) m_links.append(link);
}

void DataSource::RemoveLink(DataLink* link)
{
    m_links.removeAll(link);
}

// ---------------------------------------------------------------------------------------- DataLink

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    if (m_source) m_source->RemoveLink(this);
}

void DataLink::SetDataSource(data::DataSource* source)
{
    if (source == m_source) return;
    const bool wasActive = m_active;
    if (m_source) m_source->RemoveLink(this);
    m_source = source;
    if (m_source) m_source->AddLink(this);
    UpdateState();
    // From one open source to another: what the link found belongs to the old data set.
    if (wasActive && m_active) LayoutChanged();
}

data::DataSet* DataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void DataLink::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateState();
}

bool DataLink::Edit()
{
    if (!m_readOnly && m_source) m_source->Edit();
    // The cached flag turns true here only if the state change came back through UpdateState
    // during the call above.
    return m_editing;
}

void DataLink::UpdateRecord()
{
    // While set, DataEvent holds back RecordChanged. Otherwise a field written by UpdateData would
    // echo back and make the control reload in the middle of its own update. It is cleared on an
    // exception too, or the link would stay deaf to field changes.
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void DataLink::UpdateState()
{
    const DataSetState s = m_source ? m_source->State() : DataSetState::Inactive;
    const bool active = s != DataSetState::Inactive;
    // Activity is settled before editing, so a FieldDataLink has looked up its field by the time
    // EditingChanged runs.
    if (active != m_active) {
        m_active = active;
        ActiveChanged();
    }
    const bool editing =
        !m_readOnly && (s == DataSetState::Edit || s == DataSetState::Insert || s == DataSetState::SetKey);
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

void DataLink::DataEvent(data::DataEvent event, Field* field)
{
    if (!m_active) return;
    switch (event) {
    case data::DataEvent::FieldChange:
    case data::DataEvent::RecordChange:
        if (!m_updating) RecordChanged(field);
        break;
    case data::DataEvent::DataSetChange:
        DataSetChanged();
        break;
    case data::DataEvent::DataSetScroll:
        DataSetScrolled();
        break;
    case data::DataEvent::LayoutChange:
        LayoutChanged();
        break;
    case data::DataEvent::UpdateRecord:
        UpdateRecord();
        break;
    case data::DataEvent::CheckBrowseMode:
        CheckBrowseMode();
        break;
    case data::DataEvent::FocusControl:
        FocusControl(field);
        break;
    default:
        break;
    }
}

// ----------------------------------------------------------------------------------- FieldDataLink

void FieldDataLink::SetFieldName(const QString& name)
{
    if (name == m_fieldName) return;
    m_fieldName = name;
    UpdateField();
}

bool FieldDataLink::CanModify() const
{
    return !ReadOnly() && m_field && m_field->CanModify();
}

void FieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void FieldDataLink::UpdateField()
{
    data::Field* f = nullptr;
    if (Active() && !m_fieldName.isEmpty()) f = DataSet()->FindField(m_fieldName);
    // When the lookup gives the same field, pending text and the modified mark survive.
    if (f != m_field) {
        m_field = f;
        m_modified = false;
        FieldChanged();
        if (OnDataChange) OnDataChange();
    }
}

void FieldDataLink::ActiveChanged()
{
    data::Field* f = nullptr;
    if (Active() && !m_fieldName.isEmpty()) f = DataSet()->FindField(m_fieldName);
    // Unlike UpdateField, this notifies even when the pointer is unchanged, since the activity
    // itself has flipped.
    m_field = f;
    m_modified = false;
    FieldChanged();
    if (OnDataChange) OnDataChange();
    if (OnActiveChange) OnActiveChange();
}

void FieldDataLink::LayoutChanged()
{
    UpdateField();
    // UpdateField stays silent for an unchanged field, so the refresh is forced here.
    RecordChanged(nullptr);
}

void FieldDataLink::RecordChanged(data::Field* field)
{
    // A null field stands for the whole record and concerns every link; a change to another field
    // leaves typed text alone.
    if (!field || field == m_field) {
        m_modified = false;
        if (OnDataChange) OnDataChange();
    }
}

void FieldDataLink::EditingChanged()
{
    if (OnEditingChange) OnEditingChange();
}

void FieldDataLink::UpdateData()
{
    if (m_modified) {
        if (m_field && OnUpdateData) OnUpdateData();
        // Cleared only after the handler returns: if it throws, the text still counts as pending
        // and the next UpdateRecord tries again.
        m_modified = false;
    }
}

void FieldDataLink::FocusControl(data::Field* field)
{
    if (field && field == m_field && OnFocusControl) OnFocusControl();
}

} // namespace data
