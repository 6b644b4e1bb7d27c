#pragma once

// Registers the copy tool module, the batch tools window and the object history window by class name,
// so that the appliance module, the work list and the object window make them without including them.
void RegisterAdminToolsClasses();
