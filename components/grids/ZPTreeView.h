#pragma once

#include <QTreeWidget>
#include <functional>

// The explorers' tree: Delete and F8 ask the owner to delete the selected node (also when none is
// selected, so the handler must cope with nullptr), a double click does not fold a node, and the tree
// owns the node data (TNodeData) attached to its nodes: ClearNodes, DeleteNode and the destructor free
// them with their nodes.
class TZPTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TZPTreeView(QWidget* parent = nullptr);
    ~TZPTreeView() override;

    std::function<void(QObject* Sender, QTreeWidgetItem* Node)> OnDeleteSelected;

    // The selected node; nullptr when none is.
    QTreeWidgetItem* Selected() const;
    void SetSelected(QTreeWidgetItem* Node);
    // The depth of the node, 0 for a root node.
    static int NodeLevel(const QTreeWidgetItem* Node);

    // Collapses the tree and expands every node up to Level one step; the selected node, when deeper,
    // is expanded with all its children and stays selected. One repaint for the whole walk. The flag
    // is accepted and has no effect.
    void ExpandToLevel(int Level, bool Flag = false);

    // Frees the node data of every node, then the nodes.
    void ClearNodes();
    // Frees the node and its subtree with their node data.
    void DeleteNode(QTreeWidgetItem* Node);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void freeData(QTreeWidgetItem* Node);
};
