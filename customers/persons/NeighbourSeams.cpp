/*
 * Shows one fixed information box with an OK button and returns nothing.
 */
#include "customers/persons/NeighbourSeams.h"

#include "foundation/errors/MessageDlg.h"

void ShowNotAvailable()
{
    MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
               TMsgDlgType::Information, mbOK);
}
