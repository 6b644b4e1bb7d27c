#pragma once

#include "shell/windows/FormBasis.h"

#include <QVariant>
#include <functional>

// The explorer windows' base: its placement is stored under "FOTree\", and it forwards the key of the
// node its frame reports selected (KeySelected) or double-clicked (KeyChosen) to whoever listens.
class TFOBasisTree : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisTree(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasisTree"));

    std::function<void(const QVariant& Key)> OnKeySelected;
    std::function<void(const QVariant& Key)> OnKeyChosen;

    void KeySelected(const QVariant& Key);
    void KeyChosen(const QVariant& Key);
};
