#pragma once

// Registers the report modules that others make by class name ("TDMFRObjektliste"); the program block
// calls it once at start.
void RegisterReportModules();
void UnregisterReportModules();
