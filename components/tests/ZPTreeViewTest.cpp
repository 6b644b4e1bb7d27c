// The explorers' tree view: the delete keys, the double click that does not fold, expanding to a level
// around a deeper selected node, and the node data that the tree frees with its nodes.
#include "components/grids/ZPTreeView.h"
#include "foundation/texts/TNodeData.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts how many node data objects are alive.
struct CountedNodeData : TNodeData
{
    // Shared by all instances and never reset by itself, so a test that counts has to set it to 0
    // first.
    static inline int alive = 0;
    explicit CountedNodeData(QTreeWidgetItem* node) : TNodeData(node) { ++alive; }
    ~CountedNodeData() override { --alive; }
};

// Without a parent the node goes to the top level. Nobody here keeps the pointer to the data
// object; its constructor gets the node, and the tree has to free it together with that node.
QTreeWidgetItem* treeNode(TZPTreeView& tree, QTreeWidgetItem* parent, const QString& text)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    node->setText(0, text);
    new CountedNodeData(node);
    return node;
}

} // namespace

TEST(ZPTreeViewTest, DeleteAndF8FireAlsoWithoutASelectedNode)
{
    TZPTreeView tree;
    QTreeWidgetItem* a = treeNode(tree, nullptr, s("A"));
    QList<QTreeWidgetItem*> fired;
    tree.OnDeleteSelected = [&](QObject* sender, QTreeWidgetItem* node) {
        EXPECT_EQ(sender, &tree);
        fired << node;
    };
    QTest::keyClick(&tree, Qt::Key_F8);
    tree.SetSelected(a);
    QTest::keyClick(&tree, Qt::Key_Delete);
    QTest::keyClick(&tree, Qt::Key_F7);
    // F8 without a selection reports a null node, Delete reports the selected one, and F7 adds
    // nothing.
    EXPECT_EQ(fired, (QList<QTreeWidgetItem*>{nullptr, a}));
}

TEST(ZPTreeViewTest, DoubleClickRaisesTheEventWithoutFoldingTheNode)
{
    TZPTreeView tree;
    tree.resize(200, 200);
    QTreeWidgetItem* a = treeNode(tree, nullptr, s("A"));
    // Without a child there would be nothing to fold, and the check at the end would prove
    // nothing.
    treeNode(tree, a, s("A1"));
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    int doubleClicks = 0;
    QObject::connect(&tree, &QTreeWidget::itemDoubleClicked, [&] { ++doubleClicks; });
    // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not to
    // the tree itself.
    const QPoint at = tree.visualItemRect(a).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_FALSE(a->isExpanded());
}

TEST(ZPTreeViewTest, ExpandToLevelKeepsADeeperSelectedNodeOpenAndSelected)
{
    TZPTreeView tree;
    QTreeWidgetItem* root = treeNode(tree, nullptr, s("Objekt"));
    QTreeWidgetItem* other = treeNode(tree, nullptr, s("Anderes"));
    treeNode(tree, other, s("Anderes 1"));
    QTreeWidgetItem* level1 = treeNode(tree, root, s("Fang"));
    QTreeWidgetItem* sibling = treeNode(tree, root, s("Fang 2"));
    treeNode(tree, sibling, s("Gerät 2"));
    QTreeWidgetItem* level2 = treeNode(tree, level1, s("Gerät"));
    QTreeWidgetItem* level3 = treeNode(tree, level2, s("Messung"));
    treeNode(tree, level3, s("Wert"));
    // Everything starts open, so a node found closed later was closed by ExpandToLevel.
    tree.expandAll();
    tree.SetSelected(level2);

    // Level 0 leaves the two top nodes open and closes "Fang 2" one level down. The selected node
    // lies deeper, at level 2, and stays open, as does its child "Messung".
    tree.ExpandToLevel(0);

    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(other->isExpanded());
    EXPECT_FALSE(sibling->isExpanded());
    EXPECT_TRUE(level2->isExpanded());
    EXPECT_TRUE(level3->isExpanded());
    EXPECT_EQ(tree.Selected(), level2);
    EXPECT_TRUE(tree.updatesEnabled());
}

TEST(ZPTreeViewTest, TheTreeFreesTheNodeDataWithItsNodes)
{
    CountedNodeData::alive = 0;
    {
        TZPTreeView tree;
        QTreeWidgetItem* a = treeNode(tree, nullptr, s("A"));
        treeNode(tree, treeNode(tree, a, s("A1")), s("A11"));
        treeNode(tree, nullptr, s("B"));
        // A, A1, A11 and B make four. Deleting A takes its whole branch of three along and leaves
        // B.
        ASSERT_EQ(CountedNodeData::alive, 4);
        tree.DeleteNode(a);
        EXPECT_EQ(CountedNodeData::alive, 1);
        EXPECT_EQ(tree.topLevelItemCount(), 1);
        tree.ClearNodes();
        EXPECT_EQ(CountedNodeData::alive, 0);
        // Left in the tree on purpose, so that the closing brace tests the destructor as well.
        treeNode(tree, nullptr, s("C"));
    }
    EXPECT_EQ(CountedNodeData::alive, 0);
}
