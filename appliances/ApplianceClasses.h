#pragma once

// Registers the appliance subsystem's windows by class name: the product pickers "TFOKesaFang" and
// "TFOKesaFeuer", which the appliance module creates by name, and the appliance module "TDMAnlage" itself.
void RegisterApplianceClasses();
