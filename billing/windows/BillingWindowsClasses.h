#pragma once

// Registers the windows of billing with the main window's factory by their class names
// ("TFOBuchKonto", "TDLGKontenEinstellen"); the programs call it once at start, before the container runs.
void RegisterBillingWindowsClasses();
