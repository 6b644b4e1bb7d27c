#pragma once

// Registers the windows of the statistics menu with the window factory ("TFOStatistik",
// "TFODBStatistik", the free SQL window "TFODatenbankabfrage", the query generator
// "TFOAbfragengenerator"), the search window "TDlgSuche" behind the object window's search seam and the
// work statistics "TDMCalcStatistik" that the report data module makes by class name.
void RegisterQueryClasses();
