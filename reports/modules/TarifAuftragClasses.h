#pragma once

// The tariff list, the offer prints and the work orders with their billing run, registered by class
// name (modules, report wizards and the main menu's "Aufträge verrechnen").
void RegisterTarifAuftragClasses();
void UnregisterTarifAuftragClasses();
