#pragma once

// Registers the windows of the statistics menu with the window factory ("TFOStatistik",
// "TFODBStatistik") and the search window "TDlgSuche" behind the object window's search seam.
void RegisterQueryClasses();
