// The checker's measures beyond the search, on the shipped levels: net par over every
// fewest-drag line (the search to par's depth, its lines found backwards, then walked with each
// boat's offsets seen), beside the search alone that finds par and counts the first drags; the
// count of reachable positions, built as the hint's table up to its budget; and the one survey
// the checker makes of each level instead of the three. The walk's
// histories, the most on one level and in all, are counters.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   TMPDIR=/dev/shm build-bench/dockyard_bench --benchmark_filter=NetPar
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchGameScene.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/live/LevelModel.h"
#include "game/live/LivePosition.h"
#include "game/solver/DistanceTable.h"
#include "game/solver/HintPlanner.h"
#include "game/solver/OptimalLines.h"
#include "game/solver/Solver.h"
#include "platform/data/PreferenceStore.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"

namespace {

using dockyard::solver::PuzzleModel;
using dockyard::solver::SearchBudget;

// As the checker searches.
SearchBudget Budget() {
    SearchBudget b;
    b.positions = 4'000'000;
    b.seconds = 300;
    return b;
}

const std::vector<PuzzleModel>& Levels(benchmark::State& state) {
    static std::string error;
    static const std::vector<PuzzleModel> levels = ShippedLevels(error);
    if (levels.empty()) state.SkipWithError(error.c_str());
    return levels;
}

void BM_NetPar_EveryFewestDragLineOfTheShippedLevels(benchmark::State& state) {
    const std::vector<PuzzleModel>& levels = Levels(state);
    std::size_t most = 0, all = 0;
    for (auto _ : state) {
        most = all = 0;
        for (const PuzzleModel& m : levels) {
            const dockyard::solver::NetParMeasure n =
                dockyard::solver::MeasureNetPar(m, Budget(), 2'000'000);
            if (!n.Exact()) state.SkipWithError(("no exact net par on " + m.name).c_str());
            most = std::max(most, n.histories);
            all += n.histories;
        }
    }
    state.counters["levels"] = double(levels.size());
    state.counters["most_histories"] = double(most);
    state.counters["histories"] = double(all);
}
BENCHMARK(BM_NetPar_EveryFewestDragLineOfTheShippedLevels)->Unit(benchmark::kMillisecond);

// What the checker runs per level: one search for par, its line and first drags, the net par
// over the same positions and the reachable count made by going on with it. The largest
// level's tables are counters: their bytes at the largest and per position met.
void BM_NetPar_OneSurveyOfTheShippedLevels(benchmark::State& state) {
    const std::vector<PuzzleModel>& levels = Levels(state);
    std::size_t states = 0, bytes = 0;
    for (auto _ : state) {
        states = bytes = 0;
        for (const PuzzleModel& m : levels) {
            const dockyard::solver::LevelSurvey s = dockyard::solver::SurveyLevel(
                m, Budget(), 2'000'000, dockyard::solver::HintPlanner::kTablePositions);
            if (!s.net.Exact()) state.SkipWithError(("no exact net par on " + m.name).c_str());
            if (s.report.states > states) {
                states = s.report.states;
                bytes = s.report.bytes;
            }
        }
    }
    state.counters["levels"] = double(levels.size());
    state.counters["largest_positions"] = double(states);
    state.counters["largest_bytes"] = double(bytes);
    state.counters["bytes_per_position"] = double(bytes) / double(std::max<std::size_t>(states, 1));
}
BENCHMARK(BM_NetPar_OneSurveyOfTheShippedLevels)->Unit(benchmark::kMillisecond);

// What the checker's search costs by itself, for scale.
void BM_NetPar_SearchAloneOnTheShippedLevels(benchmark::State& state) {
    const std::vector<PuzzleModel>& levels = Levels(state);
    for (auto _ : state)
        for (const PuzzleModel& m : levels)
            benchmark::DoNotOptimize(dockyard::solver::Solver(m).Check(Budget(), true).par);
    state.counters["levels"] = double(levels.size());
}
BENCHMARK(BM_NetPar_SearchAloneOnTheShippedLevels)->Unit(benchmark::kMillisecond);

void BM_NetPar_ReachableCountOfTheShippedLevels(benchmark::State& state) {
    const std::vector<PuzzleModel>& levels = Levels(state);
    int whole = 0;
    for (auto _ : state) {
        whole = 0;
        for (const PuzzleModel& m : levels) {
            SearchBudget b;
            b.positions = dockyard::solver::HintPlanner::kTablePositions;
            b.seconds = 60;
            dockyard::solver::DistanceTable table(m, b);
            table.Finish();
            whole += table.Whole();
        }
    }
    state.counters["levels"] = double(levels.size());
    state.counters["whole"] = whole;
}
BENCHMARK(BM_NetPar_ReachableCountOfTheShippedLevels)->Unit(benchmark::kMillisecond);

}  // namespace
