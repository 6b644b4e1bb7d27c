#pragma once

// Registers the invoice print wizards (report wizard types 620, 710, 712, 720) and the SEPA direct-debit
// and bank collection wizards of the menu by their class names.
void RegisterBillingPrintWizardClasses();
