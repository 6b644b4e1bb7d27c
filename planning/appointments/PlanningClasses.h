#pragma once

// Registers the classes of the sweep planning by their names (the appointment module "TDMTermine" ...);
// the programs call it once at start, before the container runs.
void RegisterPlanningClasses();
