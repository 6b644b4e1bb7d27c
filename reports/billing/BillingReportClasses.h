#pragma once

// Registers the billing run modules and the month-closing module under their class names; the program
// block calls it once at start.
void RegisterBillingReportModules();
void UnregisterBillingReportModules();
