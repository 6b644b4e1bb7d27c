#pragma once

// Registers the appliance explorer's window "TFOAnlagenExplorer" with the window factory.
void RegisterApplianceExplorerClasses();
