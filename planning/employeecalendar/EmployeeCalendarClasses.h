#pragma once

// Registers the employee calendar's modules and the day-list correction window by their names; the programs
// call it once at start.
void RegisterEmployeeCalendarClasses();
