#pragma once

// Puts "TDMFeuerbeschauRechnung" into the module registry: the special works billing makes it by name.
void RegisterBillingInspectionsClasses();
