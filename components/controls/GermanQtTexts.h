#pragma once
// Qt's own dialogs and standard buttons ("Ja", "Nein", "Abbrechen" ...) speak German like the rest of
// the program, whatever language the machine is set to: the program loads Qt's German translation.

// Installs Qt's German texts into the application (once); false when the translation is missing.
bool UseGermanQtTexts();
