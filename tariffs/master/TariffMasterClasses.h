#pragma once

// Registers the windows of the tariff master data with the main window's factory and the configuration,
// the work list's tariff dialog, and the price engine for the modules below (the programs call it once at
// start, before the container runs).
void RegisterTariffMasterClasses();
