/*
 * Builds the explorer frame once, in its constructor: a top panel of fixed height and a tree that
 * takes all the remaining height through its stretch factor.
 */
#include "shell/tree/FrameBasisTree.h"

#include "components/grids/ZPTreeView.h"

#include <QVBoxLayout>

TFRBasisTree::TFRBasisTree(QWidget* owner, const QString& name)
    : TFRBasis(owner, name), m_paTop(new QFrame(this)), m_treeView(new TZPTreeView(this))
{
    m_paTop->setObjectName(QStringLiteral("PATop"));
    m_paTop->setFixedHeight(81);
    m_treeView->setObjectName(QStringLiteral("TreeView"));
    m_treeView->setDragEnabled(true);
    m_treeView->setDragDropMode(QAbstractItemView::DragOnly);
    m_treeView->setIndentation(21);
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting is on before any node exists, so nodes added later are placed by their caption in
    // column 0 and not in the order they were inserted.
    m_treeView->setSortingEnabled(true);
    m_treeView->sortByColumn(0, Qt::AscendingOrder);
    // Without focus Qt greys the selection but keeps it drawn; the palette keeps it as strong as with
    // focus.
    QPalette palette = m_treeView->palette();
    // Only the inactive colours are replaced, each by its active counterpart.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_treeView->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_paTop);
    layout->addWidget(m_treeView, 1);
}
