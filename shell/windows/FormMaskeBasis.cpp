/*
 * Runs the inherited close step first, so its choice of action is overwritten with Free.
 */
#include "shell/windows/FormMaskeBasis.h"

TFOMaskeBasis::TFOMaskeBasis(QWidget* owner, const QString& name) : TFOBasisBemerkung(owner, name) {}

void TFOMaskeBasis::FormClose(TCloseAction& Action)
{
    TFOBasisBemerkung::FormClose(Action);
    Action = TCloseAction::Free;
}
