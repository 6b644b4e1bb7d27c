#pragma once

// "Neue Rechnung erstellen" for the order billing: the invoice dialog of the billing windows behind the
// order module's dialog interface. RegisterAuftragRechnungDialogCreator() hands its creator to the
// order module; the programs call it with the other registrations of this library.
void RegisterAuftragRechnungDialogCreator();
