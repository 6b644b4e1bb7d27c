/*
 * Holds named SQL conditions in the order they were added and lets callers find and edit them by
 * position. Every edit ends in changed(), so the callback runs when the list already has its new
 * state. Adding does not look for an existing name, so one name can occur several times and a
 * search from either end can give different positions.
 */
#include "foundation/data/SqlConditions.h"

int TZPConditions::indexOf(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TZPConditions::lastIndexOf(const QString& name) const
{
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        if (m_items[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList TZPConditions::names() const
{
    QStringList out;
    for (const Condition& c : m_items)
        out << c.name;
    return out;
}

QStringList TZPConditions::lines() const
{
    QStringList out;
    for (const Condition& c : m_items)
        out << c.name + u'=' + c.text;
    return out;
}

void TZPConditions::add(const QString& name, const QString& text, bool enabled)
{
    m_items.append({name, text, enabled});
    changed();
}

void TZPConditions::setText(int index, const QString& text)
{
    // The index must be a valid position: the -1 of a failed search may not be passed on to here.
    m_items[index].text = text;
    changed();
}

void TZPConditions::setEnabled(int index, bool enabled)
{
    m_items[index].enabled = enabled;
    changed();
}

void TZPConditions::remove(int index)
{
    m_items.removeAt(index);
    changed();
}

void TZPConditions::clear()
{
    m_items.clear();
    changed();
}

void TZPConditions::changed()
{
    if (m_onChange) m_onChange();
}
