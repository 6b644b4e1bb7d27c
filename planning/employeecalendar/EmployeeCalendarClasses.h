#pragma once

// Registers the employee calendar's modules by their names; the programs call it once at start.
void RegisterEmployeeCalendarClasses();
