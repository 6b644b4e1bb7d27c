#pragma once

// Registers the person, customer, firm and contact modules and windows by class name, so that the
// shell, the data-module chain and other subsystems make them without including this library. The
// program calls it once at start; calling it again replaces the same entries.
void RegisterPersonClasses();
