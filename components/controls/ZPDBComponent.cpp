/*
 * Lets objects without a display follow one field of a data set and report when its value really
 * changes. The link receives the data layer's events, compares the field with the last value seen
 * and calls the owner's FieldChanged only on a difference. TDBField adds handlers and a delayed
 * report, whose one-shot timer starts anew at each change, so a quick run of changes ends in one
 * call.
 */
#include "components/controls/ZPDBComponent.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

// -------------------------------------------------------------------------------------------- TZPTimer

TZPTimer::TZPTimer(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { Timer(); });
}

TZPTimer::~TZPTimer() = default;

void TZPTimer::SetEnabled(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

// Stopping first restarts a running countdown, so the full interval counts from the latest call.
void TZPTimer::StartOnce()
{
    m_oneShot = true;
    m_timer.stop();
    m_timer.start();
}

void TZPTimer::Stop()
{
    m_oneShot = false;
    m_timer.stop();
}

void TZPTimer::Timer()
{
    // Stopped before the handler runs, so a handler that starts the timer again is not undone
    // afterwards.
    if (m_oneShot) m_timer.stop();
    if (OnTimer) OnTimer(this);
}

// ---------------------------------------------------------------------------------------- TZPFieldLink

namespace {

// Null and a value of another type differ; otherwise the values compare as the data layer does.
bool SameFieldValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal, while null and 0 differ.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

void TZPFieldLink::ActiveChanged()
{
    data::FieldDataLink::ActiveChanged();
    CompareValue();
}

void TZPFieldLink::DataSetChanged()
{
    data::FieldDataLink::DataSetChanged();
    m_owner.DataEvent(data::DataEvent::DataSetChange);
}

void TZPFieldLink::DataSetScrolled()
{
    // The base runs DataSetChanged, which compares; the owner hears of the scroll as well.
    data::FieldDataLink::DataSetScrolled();
    m_owner.DataEvent(data::DataEvent::DataSetScroll);
}

void TZPFieldLink::RecordChanged(data::Field* field)
{
    data::FieldDataLink::RecordChanged(field);
    m_owner.DataEvent(data::DataEvent::RecordChange);
    CompareValue();
}

void TZPFieldLink::UpdateData()
{
    data::FieldDataLink::UpdateData();
    m_owner.LinkUpdateData();
}

// An inactive link or a missing field counts as null. Opening on 5 reports 5, moving to another
// record with 5 reports nothing, and closing reports null.
void TZPFieldLink::CompareValue()
{
    const QVariant current = (Active() && Field()) ? Field()->Value() : QVariant();
    if (!SameFieldValue(current, m_lastValue)) {
        // Stored before the owner is told, so a comparison triggered by its handler does not
        // report the same value again.
        m_lastValue = current;
        m_owner.FieldChanged(DataSet(), current);
    }
    m_lastValue = current;
}

// -------------------------------------------------------------------------------------- TZPDBComponent

TZPDBComponent::TZPDBComponent(QObject* parent)
    : QObject(parent), m_link(std::make_unique<TZPFieldLink>(*this))
{
    // The data-change handler runs first and the comparison after it, so OnDataChange comes before
    // the FieldChanged report made here.
    m_link->OnDataChange = [this] {
        LinkDataChange();
        m_link->CompareValue();
    };
    m_link->OnActiveChange = [this] { LinkActiveChange(); };
}

TZPDBComponent::~TZPDBComponent()
{
    // Handlers and connections are cut here, because the connections would otherwise last until
    // the QObject base is destroyed, after the link is gone.
    m_link->OnDataChange = nullptr;
    m_link->OnActiveChange = nullptr;
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
}

data::DataSource* TZPDBComponent::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBComponent::SetDataSource(data::DataSource* source)
{
    if (source == m_source) return;
    // Without this the former source would go on reporting its state here.
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
    m_source = source;
    m_link->SetDataSource(source);
    if (source) {
        m_stateConnection = connect(source, &data::DataSource::stateChanged, this,
                                    [this] { DataEvent(data::DataEvent::UpdateState); });
        m_destroyedConnection =
            connect(source, &QObject::destroyed, this, [this] { SetDataSource(nullptr); });
    }
}

QString TZPDBComponent::DataField() const
{
    return m_link->FieldName();
}

void TZPDBComponent::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPDBComponent::Field() const
{
    return m_link->Field();
}

data::DataSet* TZPDBComponent::DataSet() const
{
    return m_link->DataSet();
}

QVariant TZPDBComponent::GetValue() const
{
    if (!m_link->Active() || !m_link->Field()) return {};
    return m_link->Field()->Value();
}

// An equal value returns early and so starts no edit. Otherwise the data set must be in edit mode
// or enter it through AutoEdit; if neither holds, the value is not written.
void TZPDBComponent::SetValue(const QVariant& value)
{
    data::Field* f = m_link->Field();
    if (!f || SameFieldValue(f->Value(), value)) return;
    bool editing = m_link->Editing();
    if (!editing && m_link->Active() && DataSource()->AutoEdit()) editing = m_link->Edit();
    if (editing) f->SetValue(value);
}

void TZPDBComponent::DataEvent(data::DataEvent event)
{
    // The link sends its other events through here too, but only a state change leads to a call.
    if (event == data::DataEvent::UpdateState && DataSet()) StateChanged();
}

void TZPDBComponent::FieldChanged(data::DataSet* dataSet, const QVariant& value)
{
    if (OnFieldChanged) OnFieldChanged(this, dataSet, value);
}

void TZPDBComponent::StateChanged()
{
    if (OnStateChange) OnStateChange(DataSet());
}

// -------------------------------------------------------------------------------------------- TDBField

TDBField::TDBField(QObject* parent) : TZPDBComponent(parent)
{
    m_timer.OnTimer = [this](QObject*) { DelayedChange(); };
}

TDBField::~TDBField()
{
    m_timer.Stop();
}

void TDBField::SetDelay(int milliseconds)
{
    m_delay = milliseconds;
    // A negative delay becomes interval 0; FieldChanged starts no countdown for a delay of 0 or
    // less.
    m_timer.SetInterval(std::max(0, milliseconds));
}

void TDBField::SetDataSource(data::DataSource* source)
{
    // The handler runs before the switch, so DataSource still gives the former source during the
    // call. Clearing the source does not call it.
    if (source && source != DataSource() && source->DataSet() && OnDataSourceChange)
        OnDataSourceChange(source->DataSet());
    TZPDBComponent::SetDataSource(source);
}

void TDBField::FieldChanged(data::DataSet* dataSet, const QVariant& value)
{
    TZPDBComponent::FieldChanged(dataSet, value);
    // With a delay of 500 ms, changes at 0, 200 and 400 ms lead to one call at about 900 ms.
    if (m_delay > 0 && OnDelayedFieldChange) m_timer.StartOnce();
}

void TDBField::DelayedChange()
{
    m_timer.Stop();
    // The value is read now, not when the countdown began, so the handler gets the latest one.
    if (OnDelayedFieldChange) OnDelayedFieldChange(this, DataSet(), GetValue());
}

void TDBField::LinkDataChange()
{
    if (DataSet() && OnDataChange && Field()) OnDataChange(this, DataSet(), GetValue());
}

void TDBField::LinkUpdateData()
{
    if (OnUpdateData) OnUpdateData(this, DataSet(), GetValue());
}

void TDBField::LinkActiveChange()
{
    if (OnActiveChange) OnActiveChange(this);
}
