#pragma once

// The update check at start, the periodic update check, the task server start and the window
// "Updates verwalten", registered by their class names.
void RegisterUpdateClasses();
