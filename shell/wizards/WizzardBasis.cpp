/*
 * Switches on form storage for the windows derived from it.
 */
#include "shell/wizards/WizzardBasis.h"

TWIZBasis::TWIZBasis(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    SetFormStorageActive(true);
}

TWIZBasis::~TWIZBasis() = default;
