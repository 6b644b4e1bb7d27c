/*
 * Changes the object selection into a window that can be shown again and again: preview and print
 * are hidden for good, and closing keeps the object alive.
 */
#include "reports/planning/WizardFRLadeListe.h"

#include "components/controls/ZPButton.h"

TWIZFRLadeListe::TWIZFRLadeListe(QWidget* owner, const QString& name) : TWIZFRObjekt(owner, name)
{
    // tagged buttons stay hidden when the busy state ends
    for (TZPBitBtn* button : {BtnVoransicht, BtnDruck}) {
        button->setProperty("Tag", 1);
        button->hide();
    }
    CloseAction = caHide;
}

TWIZFRLadeListe::~TWIZFRLadeListe() = default;

void TWIZFRLadeListe::FormClose(TCloseAction& Action)
{
    // The base class goes first, so that Hide has the last word on the action.
    TWIZFRObjekt::FormClose(Action);
    Action = TCloseAction::Hide;
}
