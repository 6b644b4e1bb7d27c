#pragma once

#include "shell/core/TDMDBRuvexa.h"

// The update installer's connection module: the main program's, connecting and logging in the same way.
class TDMDBLiveUpdate : public TDMDBRuvexa
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBLiveUpdate)

public:
    using TDMDBRuvexa::TDMDBRuvexa;
};
