#include <cstdio>
#include <string>
#include <vector>

#include "app/headless/Runner.h"
#include "app/session/RunnerOptions.h"
#include "app/window/WindowRunner.h"

// With a display the game opens its window; without one (or with --headless, --help, a
// screenshot to take, or the level checker or autoplay) it runs headless. Falling back to
// headless says so in one line; a plain start then plays the forty levels as a player would (one
// line per level), so the first command shows the game at work on any machine, while a start
// that names a scene, an input script, a length or a trace runs that headless with its trace.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dockyard::ParseResult parsed = dockyard::ParseRunnerOptions(args);
    if (!parsed.options || parsed.options->headless || parsed.options->help ||
        !parsed.options->screenshotPath.empty() || parsed.options->checkLevels ||
        parsed.options->autoplay)
        return dockyard::RunDockyard(args);
    std::string why;
    if (dockyard::DisplayAvailable(why)) return dockyard::RunWindow(*parsed.options);
    const dockyard::RunnerOptions& o = *parsed.options;
    const bool plainStart =
        o.scene.empty() && o.inputPath.empty() && !o.frames && !o.seconds && o.tracePath.empty();
    if (plainStart) {
        std::fprintf(stderr, "dockyard: no display (%s), playing the levels headless\n",
                     why.c_str());
        args.push_back("--autoplay");
        return dockyard::RunDockyard(args);
    }
    std::fprintf(stderr, "dockyard: no display (%s), running headless\n", why.c_str());
    args.push_back("--headless");
    if (o.tracePath.empty()) args.insert(args.end(), {"--trace", "-"});
    return dockyard::RunDockyard(args);
}
