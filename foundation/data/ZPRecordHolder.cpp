#include "foundation/data/ZPRecordHolder.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

class TZPRecordHolder::Link : public data::DataLink
{
public:
    explicit Link(TZPRecordHolder& holder) : m_holder(holder) {}

protected:
    void ActiveChanged() override { m_holder.StateChanged(); }
    void EditingChanged() override { m_holder.StateChanged(); }

private:
    TZPRecordHolder& m_holder;
};

TZPRecordHolder::TZPRecordHolder(QObject* owner) : QObject(owner), m_link(new Link(*this)) {}

TZPRecordHolder::~TZPRecordHolder()
{
    delete m_link;
}

void TZPRecordHolder::SetDataSource(data::DataSource* source)
{
    disconnect(m_sourceGone);
    m_source = source;
    m_link->SetDataSource(source);
    m_lastState = source ? source->State() : data::DataSetState::Inactive;
    // a data source that goes away before the holder takes the link with it
    if (source)
        m_sourceGone = connect(source, &QObject::destroyed, this, [this] {
            m_link->SetDataSource(nullptr);
            m_source = nullptr;
        });
}

void TZPRecordHolder::StoreFromDataSet(data::DataSet* DataSet)
{
    if (!DataSet || !DataSet->Active()) return;
    for (QString& line : m_fieldNames) {
        if (line.indexOf(u'=') <= 0) line += u'=';
        const QString name = line.left(line.indexOf(u'='));
        if (data::Field* field = DataSet->FindField(name)) line = name + u'=' + field->AsString();
    }
}

void TZPRecordHolder::Store()
{
    StoreFromDataSet(m_link->DataSet());
}

void TZPRecordHolder::RestoreToDataSet(data::DataSet* DataSet)
{
    if (!DataSet || DataSet->State() != data::DataSetState::Insert) return;
    for (const QString& line : std::as_const(m_fieldNames)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString value = line.mid(eq + 1);
        if (value.isEmpty()) continue;
        if (data::Field* field = DataSet->FindField(line.left(eq))) field->SetAsString(value);
    }
}

void TZPRecordHolder::Restore()
{
    RestoreToDataSet(m_link->DataSet());
}

void TZPRecordHolder::StateChanged()
{
    if (!m_active) return;
    const data::DataSetState state = m_source ? m_source->State() : data::DataSetState::Inactive;
    if (state == m_lastState) return;
    const bool wasEditing = m_lastState == data::DataSetState::Edit || m_lastState == data::DataSetState::Insert;
    if (wasEditing && state == data::DataSetState::Browse && !m_storeManuell)
        Store();
    else if (state == data::DataSetState::Insert)
        Restore();
    m_lastState = state;
}
