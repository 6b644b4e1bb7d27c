#pragma once

#include <QString>
#include <functional>

class QWidget;

// The main window's window factory: a registry from class name to a creator. The subsystems register
// their windows where they are built, so that the shell never includes them; the main window asks
// for a window by the class name its menu tables give.
//
// A creator gets the owner (the main window) and returns the new window, a top-level window owned by
// it (a TFOVater with an owner is one). The class name must be the window's Qt class name
// (Q_OBJECT), so that open windows of the class and of its subclasses are found with
// QObject::inherits.
using TWindowCreator = std::function<QWidget*(QWidget* owner)>;

// Registers or replaces the creator of a class.
void RegisterWindowClass(const QString& className, TWindowCreator creator);
void UnregisterWindowClass(const QString& className);
bool IsWindowClassRegistered(const QString& className);
// The new window, nullptr when nobody registered the class.
QWidget* CreateWindowOfClass(const QString& className, QWidget* owner);
