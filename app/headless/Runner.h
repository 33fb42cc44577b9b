// The headless runner: plays a scene on the fixed clock and writes the trace.
#pragma once

#include <string>
#include <vector>

namespace dockyard {

// Runs the program with its command-line arguments (without the program name) and returns
// the exit code: 0 done, 1 could not start, 2 wrong command line, 3 the trace could not be
// written (a full disk).
int RunDockyard(const std::vector<std::string>& args);

}  // namespace dockyard
