/*
 * Gives the explorer windows a shared storage path for their placement and passes node keys to
 * callbacks that may stay unset.
 */
#include "shell/tree/FormBasisTree.h"

#include "components/controls/ZPFormStorage.h"

TFOBasisTree::TFOBasisTree(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FOTree\\"));
}

void TFOBasisTree::KeySelected(const QVariant& Key)
{
    if (OnKeySelected) OnKeySelected(Key);
}

void TFOBasisTree::KeyChosen(const QVariant& Key)
{
    if (OnKeyChosen) OnKeyChosen(Key);
}
