/*
 * Decides whether a start gets the window program or the headless runner, and carries that out.
 * WantsWindow and DisplayNamed give the answers; BecomeProgram then replaces the process, and if
 * it returns, its error becomes the reason RunWithoutWindow prints.
 */
#include "app/launch/FrontEnd.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "app/headless/Runner.h"

namespace dockyard {

namespace fs = std::filesystem;

bool WantsWindow(const ParseResult& parsed) {
    const auto& o = parsed.options;
    return o && !o->headless && !o->help && o->screenshotPath.empty() && !o->checkLevels &&
           !o->autoplay && !o->dailyLevel;
}

bool DisplayNamed(std::string& why) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset.
        if (value && *value) return true;
    }
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

int RunWithoutWindow(std::vector<std::string> args, const RunnerOptions& o,
                     const std::string& why) {
    // Other options, such as a seed or a preferences folder, leave a start plain and still reach
    // the autoplay through `args`.
    const bool plainStart =
        o.scene.empty() && o.inputPath.empty() && !o.frames && !o.seconds && o.tracePath.empty();
    if (plainStart) {
        std::fprintf(stderr, "dockyard: no display (%s), playing the levels headless\n",
                     why.c_str());
        args.push_back("--autoplay");
        return RunDockyard(args);
    }
    std::fprintf(stderr, "dockyard: no display (%s), running headless\n", why.c_str());
    args.push_back("--headless");
    if (o.tracePath.empty()) args.insert(args.end(), {"--trace", "-"});
    return RunDockyard(args);
}

fs::path ProgramBeside(const char* name) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the bare name remains, which execv looks for in the current
    // directory and not in PATH.
    return (ec ? fs::path() : self.parent_path()) / name;
}

void BecomeProgram(const char* name, char** argv, std::string& error) {
    const std::string program = ProgramBeside(name).string();
    std::vector<char*> arguments{const_cast<char*>(program.c_str())};
    // Copying starts after argv[0], which the new program's path replaces.
    for (char** a = argv + 1; *a; ++a) arguments.push_back(*a);
    arguments.push_back(nullptr);
    ::execv(program.c_str(), arguments.data());
    error = "cannot start the program '" + program + "': " + std::strerror(errno);
}

}  // namespace dockyard
