#pragma once

// Registers the object window and the windows only it opens by class name (with the property and
// person classes below them): "Objekte" from the main window's menu and tool bar makes it by name.
void RegisterObjectWindowClasses();
