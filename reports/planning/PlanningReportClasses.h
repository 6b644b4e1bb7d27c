#pragma once

// Registers the day lists, the sweep calendar, the measurement list and the route assignment's module
// and wizard under their class names; the program block calls it once at start.
void RegisterPlanningReportClasses();
void UnregisterPlanningReportClasses();
