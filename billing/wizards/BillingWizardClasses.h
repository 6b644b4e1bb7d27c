#pragma once

// Registers the bulk billing wizards with the main window's factory.
void RegisterBillingWizardClasses();
