/*
 * Links a tree item and its data object through a void pointer that is cast from and to TNodeData
 * itself.
 */
#include "foundation/texts/TNodeData.h"

#include <QTreeWidgetItem>

TNodeData::TNodeData(QTreeWidgetItem* node) : Node(node)
{
    if (node) node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(this)));
}

TNodeData* TNodeData::FromNode(const QTreeWidgetItem* node)
{
    return node ? static_cast<TNodeData*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}
