/*
 * Bundles the registration functions of month closing, invoice take-over, journal wizards and
 * balance list into a single call.
 */
#include "billing/journal/BillingJournalClasses.h"

#include "billing/journal/FormMonatsabschluss.h"
#include "billing/journal/WizardJournal.h"
#include "billing/journal/WizardRechnungUebernehmen.h"
#include "billing/journal/WizardSaldenliste.h"

void RegisterBillingJournalClasses()
{
    RegisterMonatsabschlussWindow();
    RegisterRechnungUebernehmenWindow();
    RegisterJournalWizards();
    RegisterSaldenlisteWizard();
}
