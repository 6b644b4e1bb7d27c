/*
 * Keeps the window creators in a ClassRegistry keyed by class name, and builds a window by looking
 * up its creator and calling it with the owner.
 */
#include "shell/interfaces/WindowFactory.h"

#include "shell/interfaces/ClassRegistry.h"

#include <QWidget>

using WindowRegistry = ClassRegistry<TWindowCreator>;

void RegisterWindowClass(const QString& className, TWindowCreator creator)
{
    WindowRegistry::Register(className, std::move(creator));
}

void UnregisterWindowClass(const QString& className)
{
    WindowRegistry::Unregister(className);
}

bool IsWindowClassRegistered(const QString& className)
{
    return WindowRegistry::Contains(className);
}

QWidget* CreateWindowOfClass(const QString& className, QWidget* owner)
{
    const TWindowCreator creator = WindowRegistry::Find(className);
    if (!creator) return nullptr;
    QWidget* window = creator(owner);
    // A creator may return a plain child widget; the flag makes it top-level.
    if (window && !window->isWindow()) window->setWindowFlag(Qt::Window, true);
    return window;
}
