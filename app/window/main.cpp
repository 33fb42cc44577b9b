#include <stdlib.h>

#include <string>
#include <vector>

#include "app/headless/Runner.h"
#include "app/launch/FrontEnd.h"
#include "app/session/RunnerOptions.h"
#include "app/window/WindowRunner.h"

// The window program: what the headless program becomes when a start wants a window. Run
// directly, it takes the same command line and makes the same choice. Without a display after
// all it hands the start back to the headless program, which carries none of the window's
// libraries (nor what they leave behind).
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dockyard::ParseResult parsed = dockyard::ParseRunnerOptions(args);
    if (!dockyard::WantsWindow(parsed)) return dockyard::RunDockyard(args);
    std::string why;
    if (dockyard::DisplayAvailable(why)) return dockyard::RunWindow(*parsed.options);
    std::string error;
    if (::setenv(dockyard::kNoDisplayVariable, why.c_str(), 1) == 0)
        dockyard::BecomeProgram(dockyard::kHeadlessProgram, argv, error);
    ::unsetenv(dockyard::kNoDisplayVariable);
    return dockyard::RunWithoutWindow(args, *parsed.options, why);
}
