#pragma once

// Small pieces the ZP controls share in their sources; windows do not include this header.

#include <QKeyEvent>
#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace zpcontrols {

// The Enter key of the numeric keypad (the main Enter key is Qt::Key_Return).
inline bool IsKeypadEnter(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Enter;
}

// The Tab key-down a keypad Enter stands for (Shift+keypad Enter goes back).
inline QKeyEvent TabFromKeypadEnter(const QKeyEvent& e)
{
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::ShiftModifier) return QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, mods);
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, mods);
}

inline bool IsTabKey(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab;
}

inline bool IsBackTab(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Backtab || (e.key() == Qt::Key_Tab && (e.modifiers() & Qt::ShiftModifier));
}

inline bool IsFunctionKey(const QKeyEvent& e)
{
    return e.key() >= Qt::Key_F1 && e.key() <= Qt::Key_F12;
}

// The character a key press types, or a null character for keys that type none (control keys,
// shortcuts with Ctrl or Alt).
inline QChar TypedChar(const QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    const QString t = e.text();
    if (t.size() != 1 || !t[0].isPrint()) return {};
    return t[0];
}

// The German message of an exception of the data layer or the program.
QString ExceptionText(const std::exception& error);

// Runs a step that may fail while a control is left: on failure the control takes the focus back
// (then `refocused` runs, e.g. to select the text) and the message is shown, both once the focus change
// under way has ended; returns false then.
bool GuardExitStep(QWidget* control, const std::function<void()>& step, std::function<void()> refocused = {});

} // namespace zpcontrols
