// The explorers' bases: finding a node by its key, redrawing around the selected node after a save,
// a module that outlives its tree view, the frame's caption order and the window's key forwarders.
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPTreeView.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/TNodeData.h"
#include "shell/tree/DatenBasisTree.h"
#include "shell/tree/FormBasisTree.h"
#include "shell/tree/FrameBasisTree.h"

#include <gtest/gtest.h>

namespace {

struct TreeRow
{
    int key;
    int parent; // index of the parent row, -1 for a root
    const char* caption;
};

// Draws its rows (parents before children) and records what each redraw started from.
class TDMTestTree : public TDMBasisTree
{
public:
    using TDMBasisTree::TDMBasisTree;
    QList<TreeRow> rows;
    int requests = 0;
    int drawn = 0;
    QVariant previousKey;
    int previousLevel = -2;

    void GetNewNummer(QVariant&) override {}
    // Counts the request before the guard and the drawing after it, so a test can tell a redraw
    // that was asked for from one that took place.
    void BuildTree(const QVariant& Key) override
    {
        ++requests;
        if (!CanBuildTree()) return;
        ++drawn;
        SelectedKeyAndLevel(previousKey, previousLevel);
        // A Null key falls back to the key read just before, which is how the selection survives a
        // redraw. If nothing was selected, that key is Null too.
        const QVariant select = Key.isNull() ? previousKey : Key;
        TreeView()->ClearNodes();
        QList<QTreeWidgetItem*> nodes;
        // The parent index points into nodes, which holds only the rows drawn so far; a parent
        // listed after its child would be read past the end.
        for (const TreeRow& row : std::as_const(rows)) {
            auto* node = row.parent < 0 ? new QTreeWidgetItem(TreeView()) : new QTreeWidgetItem(nodes[row.parent]);
            node->setText(0, QString::fromUtf8(row.caption));
            auto* data = new TNodeData(node);
            data->Key = row.key;
            data->Level = TZPTreeView::NodeLevel(node);
            nodes << node;
        }
        TreeView()->SetSelected(FindNode(select));
    }
};

// Gives an invalid QVariant when nothing is selected, so a lost selection fails a comparison with
// a key.
QVariant selectedKey(const TZPTreeView& view)
{
    const TNodeData* data = TNodeData::FromNode(view.Selected());
    return data ? data->Key : QVariant();
}

} // namespace

TEST(TreeBasesTest, FindNodePrefersTheSelectedNodeAmongThoseSharingTheKey)
{
    TZPTreeView view;
    TDMTestTree dm;
    // The third row has parent index 1, so it hangs below B and shares key 1 with A.
    dm.rows = {{1, -1, "A"}, {2, -1, "B"}, {1, 1, "B1"}};
    dm.SetTreeView(&view);
    dm.SetTreeActive(true);
    QTreeWidgetItem* a = view.topLevelItem(0);
    QTreeWidgetItem* b = view.topLevelItem(1);
    QTreeWidgetItem* b1 = b->child(0);

    EXPECT_EQ(dm.FindNode(1), a);
    view.SetSelected(b1);
    EXPECT_EQ(dm.FindNode(1), b1);
    view.SetSelected(b);
    // The selected B has key 2, so the search for 1 falls back to tree order and meets A before
    // B1.
    EXPECT_EQ(dm.FindNode(1), a);
    EXPECT_EQ(dm.FindNode(2), b);
    EXPECT_EQ(dm.FindNode(3), nullptr);
    EXPECT_EQ(dm.FindNode(QVariant()), nullptr);
}

TEST(TreeBasesTest, AnInactiveModuleDrawsNothingAndASaveRedrawsAroundTheSelection)
{
    TZPTreeView view;
    TDMTestTree dm;
    dm.rows = {{1, -1, "Objekt"}, {5, 0, "Fang"}, {7, 1, "Gerät"}};
    dm.SetTreeView(&view);
    // The view is set but the module is still inactive: the request is counted and nothing is
    // drawn.
    dm.BuildTree(QVariant());
    EXPECT_EQ(view.topLevelItemCount(), 0);

    dm.SetTreeActive(true);
    ASSERT_EQ(dm.drawn, 1);
    dm.BuildTree(7);
    EXPECT_EQ(selectedKey(view), 7);

    TZPMessage saved;
    saved.Msg = MSG_AFTER_SAVE;
    saved.Value = 1;
    dm.ZPSoruceMessage(saved);
    // One drawing each for the activation, the explicit call with key 7 and the save message.
    EXPECT_EQ(dm.drawn, 3);
    // Key and level were taken before the old nodes and their data were freed.
    EXPECT_EQ(dm.previousKey, 7);
    // The node with key 7 lies below 5, which lies below the root 1, so its level counted from 0
    // is 2.
    EXPECT_EQ(dm.previousLevel, 2);
    EXPECT_EQ(selectedKey(view), 7);
}

TEST(TreeBasesTest, AModuleOutlivingItsViewHoldsNoneAndRedrawsNothing)
{
    TDMTestTree dm;
    dm.rows = {{1, -1, "A"}};
    auto* view = new TZPTreeView;
    dm.SetTreeView(view);
    dm.SetTreeActive(true);
    ASSERT_EQ(dm.drawn, 1);
    delete view;
    EXPECT_EQ(dm.TreeView(), nullptr);
    // The flag is already true, yet setting it again still asks for a redraw; only the missing
    // view stops the drawing.
    dm.SetTreeActive(true);
    TZPMessage saved;
    saved.Msg = MSG_AFTER_SAVE;
    dm.ZPSoruceMessage(saved);
    // The two activations and the save message make three requests, of which only the first found
    // a view.
    EXPECT_EQ(dm.requests, 3);
    EXPECT_EQ(dm.drawn, 1);
    EXPECT_EQ(dm.FindNode(1), nullptr);
}

TEST(TreeBasesTest, TheFrameSortsSiblingsByCaptionText)
{
    TFRBasisTree frame;
    EXPECT_EQ(frame.PATop()->height(), 81);
    EXPECT_EQ(frame.TreeView()->indentation(), 21);
    TZPTreeView* tree = frame.TreeView();
    for (const char* caption : {"2 - Kessel", "10 - Herd", "Abgasleitung"})
        new QTreeWidgetItem(tree, QStringList{QString::fromUtf8(caption)});
    QStringList order;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        order << tree->topLevelItem(i)->text(0);
    // Text order compares character by character: "1" comes before "2", and digits come before
    // letters.
    EXPECT_EQ(order, (QStringList{s("10 - Herd"), s("2 - Kessel"), s("Abgasleitung")}));
}

// A frame's handlers on its children's signals run on the frame's own part, which goes before the
// children: neither the tree clearing its items nor a child's end reaches them then.
TEST(TreeBasesTest, AFrameThatGoesHearsNothingFromItsChildren)
{
    int calls = 0;
    auto* frame = new TFRBasisTree;
    TZPTreeView* tree = frame->TreeView();
    auto* first = new QTreeWidgetItem(tree, QStringList{s("Kessel")});
    auto* second = new QTreeWidgetItem(tree, QStringList{s("Herd")});
    // The first item becomes current before the handler is connected, so this change is not
    // counted.
    tree->setCurrentItem(first);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, frame, [&calls] { ++calls; });
    QObject::connect(frame->PATop(), &QObject::destroyed, frame, [&calls] { ++calls; });
    tree->setCurrentItem(second);
    // Shows that the connection works; without it the zero at the end would prove nothing.
    ASSERT_EQ(calls, 1);
    calls = 0;
    delete frame;
    EXPECT_EQ(calls, 0);
}

TEST(TreeBasesTest, TheWindowForwardsKeysOnlyToAssignedEvents)
{
    TFOBasisTree window;
    EXPECT_EQ(window.FormStorage()->AppStoragePath(), s("FOTree\\"));
    // Neither callback is assigned yet. Calling an empty std::function throws, so these two calls
    // test the guard, and their keys must not turn up in the lists below.
    window.KeySelected(3);
    window.KeyChosen(4);
    QVariantList selected, chosen;
    window.OnKeySelected = [&](const QVariant& key) { selected << key; };
    window.OnKeyChosen = [&](const QVariant& key) { chosen << key; };
    window.KeySelected(5);
    // A Null key is forwarded like any other and not filtered out.
    window.KeyChosen(QVariant());
    EXPECT_EQ(selected, QVariantList{5});
    EXPECT_EQ(chosen, QVariantList{QVariant()});
}
