#pragma once
// How a program of the suite beside the main program ends on SIGTERM, SIGINT and SIGHUP: as a close
// where every question is answered "No". The question or window that is open closes, nothing further
// is asked or shown, and the program's message loop ends, so that its start-up block frees the
// database as its own close does.
#include "platform/ipc/TerminationSignals.h"

class ProgramTermination
{
public:
    ProgramTermination();
    // Whether a signal arrived: the start-up block then shows no window and ends with status 0 (a
    // start that failed on its own keeps its status).
    bool Received() const;

private:
    TerminationSignals m_signals;
};
