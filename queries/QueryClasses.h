#pragma once

// Registers the windows of the statistics menu with the window factory: "TFOStatistik" and
// "TFODBStatistik".
void RegisterQueryClasses();
