// The main command's level tools, on the shipped levels: `--check-levels` over all of them (the
// search, the measures with 2000 sampled plays per player, a search per boat removed, and the
// solution played in the game), and `--autoplay` of every level (each a whole level played
// to its win, passengers and all), reported as simulated game seconds per wall-clock second.
//
//   TMPDIR=/dev/shm taskset -c 6 build-bench/dockyard_bench --benchmark_filter=LevelCommands
//       --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// Both write the game's preference store into a temporary folder, and the store syncs every
// write to its disk: on a disk-backed /tmp those syncs take most of the wall time, so the
// game's own cost is measured with TMPDIR on a memory file system.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/headless/LevelCommands.h"
#include "app/session/RunSetup.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"

namespace {

struct Captured {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    ~Captured() {
        if (file) fclose(file);
        std::free(text);
    }
    std::string Close() {
        fclose(file);
        file = nullptr;
        return std::string(text, size);
    }
};

struct Setup {
    platform::Resources resources{std::filesystem::path(DOCKYARD_SOURCE_DIR) / "assets"};
    Setup() {
        platform::Log::SetStderr(false);
        platform::Audio::SetRecording(false);
        platform::Haptics::SetRecording(false);
        platform::Resources::SetCurrent(&resources);
        dockyard::RegisterAllComponents();
    }
    ~Setup() { platform::Resources::SetCurrent(nullptr); }
};

void BM_LevelCommands_CheckAllLevels(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        Captured out;
        if (dockyard::RunCheckLevels(setup.resources, out.file) != 0) {
            state.SkipWithError(out.Close().c_str());
            break;
        }
    }
}
BENCHMARK(BM_LevelCommands_CheckAllLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelCommands_AutoplayAllLevels(benchmark::State& state) {
    Setup setup;
    double simulated = 0;
    int levels = 0;
    for (auto _ : state) {
        Captured out;
        if (dockyard::RunAutoplay(setup.resources, {}, out.file) != 0) {
            state.SkipWithError(out.Close().c_str());
            break;
        }
        // "Level N: moves M, par P, S s": the game seconds of each level, start to win.
        std::istringstream lines(out.Close());
        for (std::string line; std::getline(lines, line);) {
            const std::size_t comma = line.rfind(", ");
            if (comma == std::string::npos) continue;
            simulated += std::stod(line.substr(comma + 2));
            ++levels;
        }
    }
    state.counters["simulated_s_per_wall_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["levels"] = levels / double(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_LevelCommands_AutoplayAllLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
