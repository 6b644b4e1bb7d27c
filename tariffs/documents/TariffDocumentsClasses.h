#pragma once

// Registers the modules of the invoice templates that are made by class name: "TDMSchema". The programs
// call it once at start, before the container runs.
void RegisterTariffDocumentsClasses();
