/*
 * Colours the small input windows and routes their key and close events to overridable hooks.
 */
#include "shell/windows/EingabeBasis.h"

#include "shell/windows/MessageVater.h"

#include <QCloseEvent>
#include <QKeyEvent>

TEINBasis::TEINBasis(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, MessageFormColor());
    setPalette(pal);
    setAutoFillBackground(true);
}

void TEINBasis::InputClosed() {}

void TEINBasis::FormKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) close();
}

void TEINBasis::keyPressEvent(QKeyEvent* event)
{
    // The hook runs first, and the base class still receives the same key afterwards.
    FormKeyDown(event->key(), event->modifiers());
    TFOVater::keyPressEvent(event);
}

void TEINBasis::closeEvent(QCloseEvent* event)
{
    // Runs before the base class handles the close event.
    InputClosed();
    TFOVater::closeEvent(event);
}
