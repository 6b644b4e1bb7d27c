#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/DataTypes.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>

// Non-visual watchers that forms drop next to their data sources: a component bound to one field
// that reports value and state changes of that field, the debouncing field event component built on
// it, and a timer that can run once.

namespace data {
class DataSet;
class Field;
} // namespace data

using ZPTimerEvent = std::function<void(QObject* sender)>;

// A timer that can run once: StartOnce (re)starts the interval and the timer stops itself at its
// tick; Stop ends a one-shot run.
class TZPTimer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPTimer)

public:
    explicit TZPTimer(QObject* parent = nullptr);
    ~TZPTimer() override;

    int Interval() const { return m_timer.interval(); }
    void SetInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    bool Enabled() const { return m_timer.isActive(); }
    void SetEnabled(bool on);
    bool OneShot() const { return m_oneShot; }
    // One-shot on, then the interval starts anew.
    void StartOnce();
    // One-shot off, disabled.
    void Stop();
    // What each tick does: a one-shot timer disables itself, then OnTimer runs.
    void Timer();

    ZPTimerEvent OnTimer;

private:
    QTimer m_timer;
    bool m_oneShot = false;
};

class TZPDBComponent;

// The field link of the watchers: after the data set changed, scrolled or a record changed it compares
// the field's value with the last value it saw and tells its owner when they differ.
class TZPFieldLink : public data::FieldDataLink
{
public:
    explicit TZPFieldLink(TZPDBComponent& owner) : m_owner(owner) {}

    const QVariant& LastValue() const { return m_lastValue; }
    // Compares the field's value with the last one seen (also when the link found another field).
    void CompareValue();

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled() override;
    void RecordChanged(data::Field* field) override;
    void UpdateData() override;

private:
    TZPDBComponent& m_owner;
    QVariant m_lastValue; // null at creation
};

// Sender, data set and the field's value.
using TDBFieldChangeEvent =
    std::function<void(QObject* sender, data::DataSet* dataSet, const QVariant& value)>;
using TDataSetNotifyEvent = std::function<void(data::DataSet* dataSet)>;
using TZPNotifyEvent = std::function<void(QObject* sender)>;

// A component bound to one field of a data source, reporting changes of the field's value and of the
// data set's state.
class TZPDBComponent : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBComponent)

public:
    explicit TZPDBComponent(QObject* parent = nullptr);
    ~TZPDBComponent() override;

    data::DataSource* DataSource() const;
    // Removing the data source clears it here too.
    virtual void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    data::DataSet* DataSet() const;
    TZPFieldLink& DataLink() { return *m_link; }

    // The field's value, null without a field.
    QVariant GetValue() const;
    // Writes the value when it differs and the link edits or can put the data set into edit (the
    // data source's AutoEdit); otherwise nothing.
    void SetValue(const QVariant& value);

    TDBFieldChangeEvent OnFieldChanged;
    TDataSetNotifyEvent OnStateChange;

protected:
    friend class TZPFieldLink;
    // Every data event of the link; a state change raises StateChanged.
    virtual void DataEvent(data::DataEvent event);
    // The field's value differs from the last one seen.
    virtual void FieldChanged(data::DataSet* dataSet, const QVariant& value);
    virtual void StateChanged();
    // Hooks of the link's own notifications for the subclasses.
    virtual void LinkDataChange() {}
    virtual void LinkUpdateData() {}
    virtual void LinkActiveChange() {}

private:
    std::unique_ptr<TZPFieldLink> m_link;
    QPointer<data::DataSource> m_source;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_destroyedConnection;
};

// Turns field changes into events; OnDelayedFieldChange comes once when no further change came for
// Delay milliseconds (a burst of typing gives one event after its last key).
class TDBField : public TZPDBComponent
{
    Q_OBJECT
    Q_DISABLE_COPY(TDBField)

public:
    explicit TDBField(QObject* parent = nullptr);
    ~TDBField() override;

    int Delay() const { return m_delay; }
    // Also the timer's interval.
    void SetDelay(int milliseconds);
    void SetDataSource(data::DataSource* source) override;
    TZPTimer& Timer() { return m_timer; }

    TDBFieldChangeEvent OnDelayedFieldChange;
    TDBFieldChangeEvent OnDataChange;
    TDBFieldChangeEvent OnUpdateData;
    TZPNotifyEvent OnActiveChange;
    TDataSetNotifyEvent OnDataSourceChange;

protected:
    void FieldChanged(data::DataSet* dataSet, const QVariant& value) override;
    void LinkDataChange() override;
    void LinkUpdateData() override;
    void LinkActiveChange() override;

private:
    void DelayedChange();

    int m_delay = 0;
    TZPTimer m_timer;
};
