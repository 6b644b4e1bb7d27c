#pragma once

#include "shell/windows/FrameBasis.h"

class QFrame;
class TZPTreeView;

// The explorers' frame: a top panel PATop for the descendants' controls and the tree filling the rest,
// its nodes draggable, sorted by their captions (as text, so "10 - ..." comes before "2 - ..."), the
// selection kept visible when the tree loses focus and the captions read-only.
class TFRBasisTree : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRBasisTree(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRBasisTree"));

    QFrame* PATop() const { return m_paTop; }
    TZPTreeView* TreeView() const { return m_treeView; }

private:
    QFrame* m_paTop;
    TZPTreeView* m_treeView;
};
