#pragma once

// Registers the billing modules by class name, so that the modules below billing (offers, orders, the
// property year) make them without including them; the programs call it once at start.
void RegisterBillingCoreClasses();
