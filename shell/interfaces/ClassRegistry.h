#pragma once

// The class-name registry lives in the foundation, where the data-module chain makes its sub-modules by
// name; the shell's registries include it from here.
#include "foundation/modules/ClassRegistry.h"
