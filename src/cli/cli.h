#pragma once

#include <ostream>

namespace sw::cli {

// Runs the command line tool: results on `out`, one-line errors on `err`. Yields the exit
// status (0 success, 1 failure; usage errors as the argument parser gives them).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace sw::cli
