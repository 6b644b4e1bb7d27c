/*
 * Links a master data module to a tree view whose nodes carry their key and level in TNodeData.
 * SetTreeActive and a MSG_AFTER_SAVE message both end in BuildTree with an empty key. The lookups
 * go through m_treeView and cope with it being unset.
 */
#include "shell/tree/DatenBasisTree.h"

#include "components/grids/ZPTreeView.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/TNodeData.h"

#include <QTreeWidgetItemIterator>

TDMBasisTree::TDMBasisTree(QObject* owner) : TDMVaterMaster(owner) {}

void TDMBasisTree::SetTreeView(TZPTreeView* View)
{
    m_treeView = View;
}

void TDMBasisTree::SetTreeActive(bool Value)
{
    m_treeActive = Value;
    BuildTree(QVariant());
}

QTreeWidgetItem* TDMBasisTree::FindNode(const QVariant& Key) const
{
    TZPTreeView* view = m_treeView.data();
    if (!view) return nullptr;
    auto matches = [&Key](const QTreeWidgetItem* node) {
        const TNodeData* data = TNodeData::FromNode(node);
        return data && !data->Key.isNull() && !Key.isNull() && data->Key == Key;
    };
    // The selected node is tried first, so when several nodes have the same key the selection wins
    // over the first one in tree order.
    if (QTreeWidgetItem* selected = view->Selected(); selected && matches(selected)) return selected;
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if (matches(*it)) return *it;
    return nullptr;
}

// A null key with level -1 means that no node data was found.
void TDMBasisTree::SelectedKeyAndLevel(QVariant& Key, int& Level) const
{
    Key = QVariant();
    Level = -1;
    QTreeWidgetItem* selected = m_treeView ? m_treeView->Selected() : nullptr;
    if (const TNodeData* data = TNodeData::FromNode(selected)) {
        Key = data->Key;
        Level = data->Level;
    }
}

void TDMBasisTree::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
}

void TDMBasisTree::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    if (Mess.Msg == MSG_AFTER_SAVE) BuildTree(QVariant());
}
