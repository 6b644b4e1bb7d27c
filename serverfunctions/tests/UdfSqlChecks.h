#pragma once

// Queries that call the external functions in SQL and compare every result with the direct call of
// the same export in this process. Shared by the embedded-engine tests and the server tests.

namespace fb {
class Database;
}

namespace udftest {

void checkSchedules(fb::Database& db);
void checkDateLists(fb::Database& db);
void checkDueDates(fb::Database& db);
void checkVersion(fb::Database& db, bool sameUser);
void checkPrices(fb::Database& db);
void checkSmallFunctions(fb::Database& db);

} // namespace udftest
