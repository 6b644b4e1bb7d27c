/*
 * Runs a one-column tree that frees the data objects attached to its nodes and opens nodes by
 * level. ClearNodes and DeleteNode call freeData before the nodes go, because deleting a tree item
 * does not delete an object it merely points to.
 */
#include "components/grids/ZPTreeView.h"

#include "foundation/texts/TNodeData.h"

#include <QKeyEvent>
#include <QTreeWidgetItemIterator>

TZPTreeView::TZPTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setExpandsOnDoubleClick(false);
}

TZPTreeView::~TZPTreeView()
{
    // Clearing the items moves the current item: a tree that goes tells nobody.
    blockSignals(true);
    ClearNodes();
}

QTreeWidgetItem* TZPTreeView::Selected() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void TZPTreeView::SetSelected(QTreeWidgetItem* Node)
{
    if (!Node) {
        clearSelection();
        return;
    }
    // Selecting a node shows it, as the explorers expect: its ancestors open.
    for (QTreeWidgetItem* p = Node->parent(); p; p = p->parent())
        p->setExpanded(true);
    setCurrentItem(Node);
    Node->setSelected(true);
    scrollToItem(Node);
}

int TZPTreeView::NodeLevel(const QTreeWidgetItem* Node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = Node ? Node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TZPTreeView::ExpandToLevel(int Level, bool Flag)
{
    Q_UNUSED(Flag);
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // Kept for SetSelected at the end, which opens the ancestors again. With Level 1 and a
    // selected node at level 4, the walk opens levels 0 and 1 and SetSelected opens 2 and 3.
    QTreeWidgetItem* selected = Selected();
    collapseAll();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (NodeLevel(node) <= Level)
            node->setExpanded(true);
        else if (node == selected)
            expandRecursively(indexFromItem(node));
    }
    SetSelected(selected);
    setUpdatesEnabled(updates);
}

// Works through the children first and then clears the role, so no node keeps a pointer to freed
// data.
void TZPTreeView::freeData(QTreeWidgetItem* Node)
{
    for (int i = 0; i < Node->childCount(); ++i)
        freeData(Node->child(i));
    delete TNodeData::FromNode(Node);
    Node->setData(0, Qt::UserRole, QVariant());
}

void TZPTreeView::ClearNodes()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        freeData(topLevelItem(i));
    clear();
}

void TZPTreeView::DeleteNode(QTreeWidgetItem* Node)
{
    if (!Node) return;
    freeData(Node);
    delete Node;
}

void TZPTreeView::keyPressEvent(QKeyEvent* event)
{
    // The base class handles the key first; the owner's handler comes last because it may delete
    // the node.
    QTreeWidget::keyPressEvent(event);
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_F8) && OnDeleteSelected)
        OnDeleteSelected(this, Selected());
}
