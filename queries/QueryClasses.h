#pragma once

// Registers the windows of the statistics menu with the window factory: "TFOStatistik",
// "TFODBStatistik" and the free SQL window "TFODatenbankabfrage", the query generator "TFOAbfragengenerator"; and the work statistics
// "TDMCalcStatistik" that the report data module makes by class name.
void RegisterQueryClasses();
