#pragma once

#include "database/testing/ModuleDatabaseTest.h"

using CustomerDatabaseTest = ModuleDatabaseTest;
