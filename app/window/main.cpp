#include <string>
#include <vector>

#include "app/headless/Runner.h"
#include "app/launch/FrontEnd.h"
#include "app/session/RunnerOptions.h"
#include "app/window/WindowRunner.h"

// The window program: what the headless program becomes when a start wants a window. Run
// directly, it takes the same command line and makes the same choice.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dockyard::ParseResult parsed = dockyard::ParseRunnerOptions(args);
    if (!dockyard::WantsWindow(parsed)) return dockyard::RunDockyard(args);
    std::string why;
    if (dockyard::DisplayAvailable(why)) return dockyard::RunWindow(*parsed.options);
    return dockyard::RunWithoutWindow(args, *parsed.options, why);
}
