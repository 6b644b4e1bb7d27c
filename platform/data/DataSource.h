#pragma once

#include "platform/data/DataTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace data {

class DataLink;
class DataSet;
class Field;

// Connects a data set to the controls and detail data sets that show it. A disabled data source
// passes nothing on and its links see it as inactive.
class DataSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(DataSource)

public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    data::DataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(data::DataSet* dataSet);
    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    // Controls put the data set into edit state by themselves when the user types.
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on) { m_autoEdit = on; }
    // The data set's state, inactive while disabled or without a data set.
    DataSetState State() const;
    // Puts the data set into edit state when AutoEdit is on and it browses.
    void Edit();
    const QList<DataLink*>& Links() const { return m_links; }
    // Drops the event handlers a subclass keeps; see DataSet::DisarmEvents.
    virtual void DisarmEvents() {}

signals:
    // The current record or a field of it changed (field: the one that changed, or none).
    void dataChanged(data::Field* field);
    void stateChanged();
    // Controls must hand their pending text to the fields now.
    void updateData();

private:
    friend class DataSet;
    friend class DataLink;
    void NotifyDataEvent(data::DataEvent event, Field* field);
    void NotifyActive();
    void AddLink(DataLink* link);
    void RemoveLink(DataLink* link);

    data::DataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DataSetState m_lastState = DataSetState::Inactive;
    QList<DataLink*> m_links;
};

// The interface through which a control, grid or detail data set follows a data source.
class DataLink
{
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    data::DataSource* DataSource() const { return m_source; }
    void SetDataSource(data::DataSource* source);
    data::DataSet* DataSet() const;
    // The data source is enabled and its data set open.
    bool Active() const { return m_active; }
    // The data set edits or inserts.
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // Puts the data set into edit state through the data source; true when it edits afterwards.
    bool Edit();
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(Field* /*field*/) {}
    virtual void EditingChanged() {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(Field* /*field*/) {}

private:
    friend class DataSource;
    void DataEvent(data::DataEvent event, Field* field);
    void UpdateState();

    data::DataSource* m_source = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

// The link of a control that shows one field: it finds the field by name and tells the control when
// the value, the editing state or the activity changes, and asks it for its text before a post.
class FieldDataLink : public DataLink
{
public:
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);
    data::Field* Field() const { return m_field; }
    // The field can be written: link not read-only, field not read-only, data set modifiable.
    bool CanModify() const;
    // The control holds a typed text not yet handed to the field.
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    // Drops the typed text: the control shows the field again.
    void Reset();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;
    std::function<void()> OnFocusControl;

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(data::Field* field) override;
    void EditingChanged() override;
    void UpdateData() override;
    void FocusControl(data::Field* field) override;
    // The link found its field anew (or lost it).
    virtual void FieldChanged() {}

private:
    void UpdateField();

    QString m_fieldName;
    data::Field* m_field = nullptr;
    bool m_modified = false;
};

} // namespace data
