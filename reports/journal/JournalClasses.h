#pragma once

// Registers the journal and export modules that others make by class name ("TDMFRBuchung",
// "TDMFRBuchungExport" ...) and the appointment export window; the program calls it once at start.
void RegisterJournalReportClasses();
void UnregisterJournalReportClasses();
