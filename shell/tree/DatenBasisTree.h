#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QPointer>
#include <QVariant>

class QTreeWidgetItem;
#include "components/grids/ZPTreeView.h"

// The base of the explorer modules that draw the rows of their master data set as a tree. The frame
// owns the tree view and hands it over (SetTreeView); the module draws nothing before it is switched
// active, and every save or undo of any module on the bus redraws the tree.
class TDMBasisTree : public TDMVaterMaster
{
    Q_OBJECT

public:
    explicit TDMBasisTree(QObject* owner = nullptr);

    // Remembers the view; a destroyed view leaves the module without one.
    void SetTreeView(TZPTreeView* View);
    TZPTreeView* TreeView() const { return m_treeView.data(); }
    bool TreeActive() const { return m_treeActive; }

    // Stores the flag and redraws (BuildTree with a Null key).
    virtual void SetTreeActive(bool Value);
    // Redraws the tree and selects the node of Key; a Null key keeps the node selected before when it
    // is found again. Descendants do nothing without a view or while inactive (CanBuildTree), and take
    // key and level of the selected node (SelectedKeyAndLevel) before they clear the tree, which frees
    // the node data.
    virtual void BuildTree(const QVariant& Key) = 0;

    // The selected node when its key equals Key, else the first node in tree order with that key;
    // nullptr when none has it or there is no view.
    QTreeWidgetItem* FindNode(const QVariant& Key) const;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

protected:
    bool CanBuildTree() const { return m_treeView && m_treeActive; }
    // Key and level of the selected node; a Null key and level -1 when none is selected.
    void SelectedKeyAndLevel(QVariant& Key, int& Level) const;

private:
    QPointer<TZPTreeView> m_treeView;
    bool m_treeActive = false;
};
