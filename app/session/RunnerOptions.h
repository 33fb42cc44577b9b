// The runner's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dockyard {

struct RunnerOptions {
    bool headless = false;
    bool help = false;
    bool checkLevels = false;  // check every level with the solver, then exit
    bool autoplay = false;     // play every level with the solver's moves, then exit
    bool dailyLevel = false;   // write the daily level of --date, then exit
    bool verbose = false;      // info log lines to standard error too, not only warnings
    int fps = 60;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 0;
    std::string prefsDir;        // empty: per-user (window), a fresh temporary one (headless)
    std::string tracePath;       // empty: no trace; "-": standard output
    std::string assetsDir;       // empty: the program's own assets
    std::string scene;           // empty: the first scene
    std::string inputPath;       // empty: no scripted input
    std::string screenshotPath;  // empty: no picture
    std::optional<double> screenshotAt;  // game seconds; empty: the run's last frame
    std::optional<int> day;              // --date, as days since 1970-01-01; empty: no date
    // --size: the headless screen in pixels (default 1080 x 1920), for pictures of other shapes.
    std::optional<std::pair<int, int>> size;
};

struct ParseResult {
    std::optional<RunnerOptions> options;
    std::string error;  // set when options is empty
};

ParseResult ParseRunnerOptions(const std::vector<std::string>& args);
std::string RunnerUsage();

}  // namespace dockyard
