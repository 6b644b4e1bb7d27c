#pragma once

// Registers everything of the documents that other code makes by name: the modules of
// RegisterDocumentModuleClasses and the window "TFODatenbankabfrageBlob" of the menu item
// "MENDatenbankabfrageBlob".
void RegisterDocumentClasses();
