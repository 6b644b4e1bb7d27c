#pragma once

// Registers the work list window by class name (with the property and person classes below it).
void RegisterWorklistClasses();
