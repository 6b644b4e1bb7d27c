#pragma once

// Registers the windows of the bookkeeping's closing, take-over, journal and export by class name.
void RegisterBillingJournalClasses();
