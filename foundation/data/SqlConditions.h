#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A list of named SQL conditions, each with its text and an enabled flag; names are compared without
// regard to case. `TZPFilter` keeps its own conditions in one; the data set keeps the conditions of all
// its filters in its own named-condition list (fb::FibDataSet::AddCondition and its relatives).
class TZPConditions
{
public:
    struct Condition
    {
        QString name;
        QString text;
        bool enabled = true;
    };

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const Condition& at(int index) const { return m_items.at(index); }
    const QList<Condition>& items() const { return m_items; }
    // Position of the first condition of that name, -1 when none.
    int indexOf(const QString& name) const;
    // Position of the last condition of that name, -1 when none.
    int lastIndexOf(const QString& name) const;
    QStringList names() const;
    // One "name=text" line a condition.
    QStringList lines() const;

    void add(const QString& name, const QString& text, bool enabled);
    void setText(int index, const QString& text);
    void setEnabled(int index, bool enabled);
    void remove(int index);
    void clear();

    // Called after every change of the list (as a string list's change event).
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed();

    QList<Condition> m_items;
    std::function<void()> m_onChange;
};
