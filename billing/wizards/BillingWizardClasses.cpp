/*
 * Hooks the bulk billing wizards into the main window by calling the registration function of five
 * wizards in turn; no wizard is created at this point.
 */
#include "billing/wizards/BillingWizardClasses.h"

#include "billing/wizards/WizardExtrarechnung.h"
#include "billing/wizards/WizardNachverrechnung.h"
#include "billing/wizards/WizardRechStorno.h"
#include "billing/wizards/WizardRechnungVorschreibung.h"
#include "billing/wizards/WizzardRechnungsErstellung.h"

void RegisterBillingWizardClasses()
{
    RegisterRechStornoWindow();
    RegisterRechnungErstellenWindow();
    RegisterNachverrechnungWindow();
    RegisterExtrarechnungWindow();
    RegisterRechnungVorschreibungWindow();
}
