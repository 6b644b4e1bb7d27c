#pragma once

// Registers the windows of the tariff master data with the main window's factory and the configuration
// (the programs call it once at start, before the container runs).
void RegisterTariffMasterClasses();
