/*
 * Walks all descendants, findChildren being recursive, and severs their connections to the
 * receiver.
 */
#include "platform/core/ObjectTree.h"

#include <QObject>

void DisconnectDescendants(QObject* receiver)
{
    if (!receiver) return;
    for (QObject* child : receiver->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, receiver, nullptr);
}
