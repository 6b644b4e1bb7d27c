#pragma once

// Registers the property modules, the service entry, pools and the other windows of this library by
// class name (with the person classes they stand on), so that other subsystems make them without
// including this library.
void RegisterObjectClasses();
