#pragma once

// Registers the appliance subsystem's windows by class name: the product pickers "TFOKesaFang" and
// "TFOKesaFeuer", which the appliance module creates by name, the appliance module "TDMAnlage" itself,
// the measurement import window "TFOMessdatenImport" with its picker and file readers, and the launchers
// of the flue calculation programs.
void RegisterApplianceClasses();
