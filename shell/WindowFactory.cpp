/*
 * Keeps one process-wide table from class name to creator function, so that a window can be opened
 * by name alone.
 */
#include "shell/WindowFactory.h"

#include <QHash>
#include <QWidget>

namespace {

QHash<QString, TWindowCreator>& registry()
{
    // Built on first use, so registrations made during static initialisation find a finished
    // table.
    static QHash<QString, TWindowCreator> creators;
    return creators;
}

} // namespace

void RegisterWindowClass(const QString& className, TWindowCreator creator)
{
    // An empty creator removes the name, so every entry in the table can be called.
    if (creator)
        registry().insert(className, std::move(creator));
    else
        registry().remove(className);
}

void UnregisterWindowClass(const QString& className)
{
    registry().remove(className);
}

bool IsWindowClassRegistered(const QString& className)
{
    return registry().contains(className);
}

QWidget* CreateWindowOfClass(const QString& className, QWidget* owner)
{
    const auto it = registry().constFind(className);
    if (it == registry().constEnd()) return nullptr;
    // The creator may register further classes: call a copy, not the entry.
    const TWindowCreator creator = it.value();
    QWidget* window = creator(owner);
    // Changing the flag leaves the widget hidden, so the caller has to show it.
    if (window && !window->isWindow()) window->setWindowFlag(Qt::Window, true);
    return window;
}
