#pragma once

// Registers every class of the main program's libraries that other code makes by class name: the
// start-up classes, windows, modules, dialogs, frames and report classes. The program block calls it
// once before the container starts.
void RegisterRuvexaClasses();
