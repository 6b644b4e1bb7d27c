#pragma once

#include "foundation/modules/TDMModuleVater.h"

// The data module a window or frame is bound to: the editable data module of the foundation, whose save,
// undo and delete protocol, pending edits, modified state and master data set the windows call. Data
// modules are QObjects whose components (data sets, queries, nested modules) are their direct children,
// found by object name ("TAMaster", ...).
using TWindowModule = TDMModuleVater;
