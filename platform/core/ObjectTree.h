#pragma once

class QObject;

// Cuts every connection from the receiver's descendants to the receiver, handlers with the receiver as
// their context included. A window's base destructor calls it: a QWidget frees its children before
// QObject drops the connections, so a child that signals while it goes (a tree clearing its items, a
// focus change) would otherwise reach the window's handlers after the window's own part is gone.
void DisconnectDescendants(QObject* receiver);
