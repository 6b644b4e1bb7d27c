#pragma once

#include <QString>
#include <functional>

// Program-wide values that higher layers own but the foundation's text routines read: the numbered
// options (the options registry), the configured federal state and the documents base folder (the
// application paths). Their owners hand in a reader at start-up; until then an option reads as an empty
// text, the federal state as 0 and the documents folder as an empty text. Passing an empty reader restores
// that start state.

// The options registry's GetOptionStr fits as reader.
using OptionTextReader = std::function<QString(int number)>;
void SetOptionTextReader(OptionTextReader reader);
QString ReadOptionText(int number);
// The option's text as integer; an empty text or one that is no integer gives 0.
int ReadOptionInt(int number);

void SetFederalStateReader(std::function<int()> reader);
int ReadFederalState();

// The documents base folder, with a trailing separator as the application paths give it.
void SetDocumentFolderReader(std::function<QString()> reader);
QString ReadDocumentFolder();

// The maintenance mode of the run: off at start, switched on from the about box; while on, selection
// windows and script runs show their SQL and scripts for support work.
bool MaintenanceMode();
void SetMaintenanceMode(bool on);
