#pragma once

// Registers the appliance subsystem's selection wizards by class name: "TWIZMessung", which the report
// catalogue creates for the measurement listing, and its lookup module "TDMWZMessung".
void RegisterApplianceWizardClasses();
