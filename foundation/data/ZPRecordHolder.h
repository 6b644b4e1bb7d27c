#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/DataTypes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

// Keeps the values of chosen fields of the last edited record and puts them into the next inserted
// record, so that series of similar records are entered quickly. Each line of FieldNames is a field
// name, optionally followed by "=" and the kept value ("MODUS=6" pre-fills 6 until an edited record
// keeps its own).
class TZPRecordHolder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPRecordHolder)

public:
    explicit TZPRecordHolder(QObject* owner = nullptr);
    ~TZPRecordHolder() override;

    // Reacts to the data set's state changes (on unless switched off).
    bool Active() const { return m_active; }
    void SetActive(bool on) { m_active = on; }
    // Keeps values only when asked (Store), not after every edit.
    bool StoreManuell() const { return m_storeManuell; }
    void SetStoreManuell(bool on) { m_storeManuell = on; }
    data::DataSource* DataSource() const { return m_source.data(); }
    void SetDataSource(data::DataSource* source);
    const QStringList& FieldNames() const { return m_fieldNames; }
    void SetFieldNames(const QStringList& lines) { m_fieldNames = lines; }

    // Takes the current texts of the listed fields into the lines (lines of missing fields stay).
    void StoreFromDataSet(data::DataSet* DataSet);
    void Store();
    // Writes the kept, non-empty values into a record being inserted.
    void RestoreToDataSet(data::DataSet* DataSet);
    void Restore();

private:
    class Link;
    friend class Link;
    void StateChanged();

    bool m_active = true;
    bool m_storeManuell = false;
    QPointer<data::DataSource> m_source;
    QStringList m_fieldNames;
    Link* m_link;
    QMetaObject::Connection m_sourceGone;
    data::DataSetState m_lastState = data::DataSetState::Inactive;
};
