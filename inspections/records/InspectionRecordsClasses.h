#pragma once

// Puts the data modules of the inspections into the module registry, so that windows of other
// libraries make them by class name.
void RegisterInspectionRecordsClasses();
