#pragma once

// Puts the windows of the inspections into the window factory; the programs call it before their main
// window opens.
void RegisterInspectionWindowsClasses();
