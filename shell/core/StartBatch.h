#pragma once

#include <QString>

// "OnRuvexa.bat": a file that an update or a support action leaves for the next start, run once with
// three arguments (the temp folder, the application folder and the installation base) and deleted.
//
// It is looked for only in the configuration's own folder (the folder of the program ini), never in the
// temp folder, where other users and programs may put files. It runs only when it is a plain file (no
// link) that belongs to the user running the program and that nobody else may change, in a folder that
// also belongs to that user and that nobody else may write to. It runs as a shell script ("/bin/sh"),
// with its arguments as a vector, and the start waits for its end. Any other file is left alone.
// Returns whether the file ran; errors are ignored.
bool RunStartBatch();

// The file's place: the folder of the program ini + "OnRuvexa.bat"; empty when there is none.
QString StartBatchPath();
