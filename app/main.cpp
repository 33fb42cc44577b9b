#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/headless/Runner.h"
#include "app/launch/FrontEnd.h"
#include "app/session/RunnerOptions.h"

// With a display the game opens its window; without one (or with --headless, --help, a
// screenshot to take, or the level checker or autoplay) it runs headless. Falling back to
// headless says so in one line; a plain start then plays every level as a player would (one
// line per level), so the first command shows the game at work on any machine, while a start
// that names a scene, an input script, a length or a trace runs that headless with its trace.
//
// The window lives in its own program so that a headless run never loads the window's
// libraries (the display, sound and desktop-bus stack): a start that wants a window becomes
// that program, with the same arguments.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dockyard::ParseResult parsed = dockyard::ParseRunnerOptions(args);
    if (!dockyard::WantsWindow(parsed)) return dockyard::RunDockyard(args);
    std::string why;
    if (const char* handedBack = std::getenv(dockyard::kNoDisplayVariable)) {
        why = handedBack;
        ::unsetenv(dockyard::kNoDisplayVariable);
    } else if (dockyard::DisplayNamed(why)) {
        dockyard::BecomeProgram(dockyard::kWindowProgram, argv, why);
    }
    return dockyard::RunWithoutWindow(args, *parsed.options, why);
}
