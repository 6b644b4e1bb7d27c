#pragma once

// Registers everything of the documents that other code makes by name: the modules of
// RegisterDocumentModuleClasses, the window "TFODatenbankabfrageBlob" of the menu item
// "MENDatenbankabfrageBlob" and the object window's sketch frame "TFROLE".
void RegisterDocumentClasses();
