#pragma once

// Mouse presses, moves and releases sent to a planner view as the window system delivers them, and a
// source whose items are made in one line.
#include "components/planners/SPPlanners.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace plannertest {

inline void SendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, modifiers);
    SendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton, modifiers);
}

inline void DoubleClick(QWidget* w, const QPoint& pos)
{
    Click(w, pos);
    SendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

// Presses at From, moves in steps to To with the button held and releases there.
inline void Drag(QWidget* w, const QPoint& from, const QPoint& to)
{
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        SendMouse(w, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

inline TSPPlanItem* AddItem(TSPCustomSource& source, const QDateTime& start, const QDateTime& end,
                            const QString& title, const QString& resource = QString(), bool allDay = false)
{
    TSPPlanItem* item = source.NewItem();
    item->SetStartTime(start);
    item->SetEndTime(end);
    item->SetTitle(title);
    item->SetResource(resource);
    item->SetAllDayEvent(allDay);
    item->Save();
    return item;
}

inline QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace plannertest
