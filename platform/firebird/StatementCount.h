#pragma once

#include <cstdint>

namespace fb {

// How many statements this process has sent to a server for execution (every Statement::execute,
// whatever its kind). Windows that promise to ask the server only at certain steps are checked with it:
// the difference between two readings is the number of round trips in between.
std::uint64_t ExecutedStatementCount();

} // namespace fb
