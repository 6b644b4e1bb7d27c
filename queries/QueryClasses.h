#pragma once

// Registers the windows of the statistics menu with the window factory: "TFOStatistik",
// "TFODBStatistik" and the free SQL window "TFODatenbankabfrage".
void RegisterQueryClasses();
