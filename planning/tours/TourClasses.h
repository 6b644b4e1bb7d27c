#pragma once

// Registers the tour module by its name ("TDMTour"), which the object window's tour tab makes; the
// programs call it once at start, before the container runs.
void RegisterTourClasses();
