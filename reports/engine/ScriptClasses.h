#pragma once

// Registers the script store with the start-up factory ("TDMScript"); the program block calls it once
// before the container starts.
void RegisterScriptClasses();
void UnregisterScriptClasses();
