// The hint's search time on the shipped levels. Per level, a hint asked with an empty table
// from every position a player can reach (every drag of every boat, departures played), so
// that each one is a whole search from there, or on a level with more than kWholeLevel
// positions from positions met on random plays; where the quick search meets its budget, the
// deeper one the game then makes, timed on the first kDeepTimed such positions. Prints one line
// per level and reports the slowest quick and deep hints as counters.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   TMPDIR=/dev/shm build-bench/dockyard_bench --benchmark_filter=Hint
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "BenchGameScene.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/live/LevelModel.h"
#include "game/solver/DistanceTable.h"
#include "game/solver/HintPlanner.h"
#include "game/solver/ModelSteps.h"
#include "game/solver/Solver.h"
#include "platform/data/PreferenceStore.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "tests/game/solver/PuzzleFixtures.h"

namespace {

using dockyard::solver::Move;
using dockyard::solver::PuzzleModel;

constexpr std::size_t kWholeLevel = 20'000;
constexpr std::size_t kDeepBudget = 1'000'000;  // as the game scene authors it
constexpr std::size_t kDeepTimed = 5;
constexpr std::size_t kSlice = 2000;  // positions per frame, as the game scene authors it

// Positions met on `plays` random plays of up to `drags` drags each (a fixed seed).
std::vector<PuzzleModel> Sampled(const PuzzleModel& start, int plays, int drags) {
    std::vector<PuzzleModel> out;
    std::mt19937 rng(1);
    for (int p = 0; p < plays; ++p) {
        PuzzleModel at = dockyard::solver::AfterDispatch(start);
        const int length = 1 + static_cast<int>(rng() % static_cast<unsigned>(drags));
        for (int k = 0; k < length && !at.queue.empty(); ++k) {
            const std::vector<Move> options = fixtures::Drags(at);
            if (options.empty()) break;
            at = dockyard::solver::AfterDispatch(
                dockyard::solver::AfterMove(at, options[rng() % options.size()]));
        }
        out.push_back(std::move(at));
    }
    return out;
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

void BM_Hint_EveryPositionOfEveryShippedLevel(benchmark::State& state) {
    std::string error;
    const std::vector<PuzzleModel> levels = ShippedLevels(error);
    if (levels.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double slowest = 0, slowestDeep = 0, slowestPress = 0;
    std::size_t positions = 0, overBudget = 0, mostFrames = 0;
    bool printed = false;
    for (auto _ : state) {
        slowest = slowestDeep = slowestPress = 0;
        mostFrames = 0;
        positions = overBudget = 0;
        for (int n = 1; n <= static_cast<int>(levels.size()); ++n) {
            const PuzzleModel* level = &levels[static_cast<std::size_t>(n - 1)];
            std::vector<PuzzleModel> tried = fixtures::Reachable(*level, kWholeLevel);
            const bool whole = !tried.empty();
            if (!whole) tried = Sampled(*level, 200, 8);
            double levelMax = 0, sum = 0, deepMax = 0;
            std::size_t levelOver = 0, deepTimed = 0, deepOver = 0, framesMax = 0;
            double pressMax = 0;
            for (const PuzzleModel& at : tried) {
                dockyard::solver::HintPlanner fresh;
                const auto t0 = std::chrono::steady_clock::now();
                const dockyard::solver::Hint h = fresh.Next(at);
                const double ms = Milliseconds(t0);
                benchmark::DoNotOptimize(h);
                levelMax = std::max(levelMax, ms);
                sum += ms;
                if (h.result != dockyard::solver::Hint::Result::OverBudget) continue;
                ++levelOver;
                if (deepTimed == kDeepTimed) continue;
                ++deepTimed;
                dockyard::solver::HintPlanner deeper;
                const auto t1 = std::chrono::steady_clock::now();
                const dockyard::solver::Hint d = deeper.Next(at, kDeepBudget);
                deepMax = std::max(deepMax, Milliseconds(t1));
                deepOver += d.result == dockyard::solver::Hint::Result::OverBudget;
                // The same position prepared ahead as the game does it, then the press.
                dockyard::solver::HintPlanner ahead(dockyard::solver::HintPlanner::kDefaultBudget,
                                                    0);
                std::size_t frames = 1;
                while (!ahead.Prepare(at, kSlice, kDeepBudget)) ++frames;
                const auto t2 = std::chrono::steady_clock::now();
                dockyard::solver::Hint p = ahead.Next(at);
                if (p.result == dockyard::solver::Hint::Result::OverBudget)
                    p = ahead.Next(at, kDeepBudget);
                benchmark::DoNotOptimize(p);
                pressMax = std::max(pressMax, Milliseconds(t2));
                framesMax = std::max(framesMax, frames);
            }
            positions += tried.size();
            overBudget += levelOver;
            slowest = std::max(slowest, levelMax);
            slowestDeep = std::max(slowestDeep, deepMax);
            if (!printed)
                std::printf(
                    "Level %d: %zu %s positions: slowest hint %.3f ms, mean %.3f ms, over "
                    "budget %zu; deeper search on %zu of them: slowest %.1f ms, over its "
                    "budget %zu; prepared ahead in at most %zu frames, then the press %.3f ms\n",
                    n, tried.size(), whole ? "reachable" : "sampled", levelMax,
                    sum / static_cast<double>(std::max<std::size_t>(tried.size(), 1)), levelOver,
                    deepTimed, deepMax, deepOver, framesMax, pressMax);
            slowestPress = std::max(slowestPress, pressMax);
            mostFrames = std::max(mostFrames, framesMax);
        }
        printed = true;
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_deep_ms"] = slowestDeep;
    state.counters["prepared_press_ms"] = slowestPress;
    state.counters["most_frames_to_prepare"] = static_cast<double>(mostFrames);
    state.counters["positions"] = static_cast<double>(positions);
    state.counters["over_budget"] = static_cast<double>(overBudget);
    state.counters["budget"] = static_cast<double>(dockyard::solver::HintPlanner::kDefaultBudget);
}
BENCHMARK(BM_Hint_EveryPositionOfEveryShippedLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole level's distance table per shipped level, as the hint builds it (up to the
// planner's size for one): the time to build it in one go, its positions, links and memory at
// its largest, and the slowest answer from it on positions met on random plays (each of the
// first few checked against a search from there). Set DOCKYARD_TABLE_POSITIONS to build
// larger ones.
void BM_DistanceTable_EveryShippedLevel(benchmark::State& state) {
    std::string error;
    const std::vector<PuzzleModel> levels = ShippedLevels(error);
    if (levels.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double slowestBuild = 0, slowestAnswer = 0;
    std::size_t largest = 0, mostBytes = 0, wrong = 0;
    bool printed = false;
    for (auto _ : state) {
        for (int n = 1; n <= static_cast<int>(levels.size()); ++n) {
            const PuzzleModel* level = &levels[static_cast<std::size_t>(n - 1)];
            dockyard::solver::SearchBudget budget;
            budget.positions = dockyard::solver::HintPlanner::kTablePositions;
            if (const char* cap = std::getenv("DOCKYARD_TABLE_POSITIONS"))
                budget.positions = std::strtoull(cap, nullptr, 10);
            const auto t0 = std::chrono::steady_clock::now();
            dockyard::solver::DistanceTable table(dockyard::solver::AfterDispatch(*level), budget);
            table.Finish();
            const double build = Milliseconds(t0);
            double answerMax = 0;
            std::size_t tried = 0;
            for (const PuzzleModel& at : Sampled(*level, 100, 10)) {
                const auto t1 = std::chrono::steady_clock::now();
                const auto step = table.Next(at);
                answerMax = std::max(answerMax, Milliseconds(t1));
                benchmark::DoNotOptimize(step);
                if (!table.Whole() || tried++ >= 10) continue;
                // The answer against a search from there.
                const int par = at.queue.empty() ? 0 : dockyard::solver::Solve(at).par;
                if (par == 0 ? step.has_value() : (!step || step->remaining != par)) {
                    ++wrong;
                    std::printf("  wrong: level %d, %s: par %d, table %s %d, distance %d\n", n,
                                dockyard::solver::PositionKey(at).c_str(), par,
                                step ? "step" : "none", step ? step->remaining : -1,
                                table.Distance(at).value_or(-2));
                }
            }
            slowestBuild = std::max(slowestBuild, build);
            slowestAnswer = std::max(slowestAnswer, answerMax);
            largest = std::max(largest, table.Positions());
            mostBytes = std::max(mostBytes, table.Bytes());
            if (!printed)
                std::printf(
                    "Level %d: %s, %zu positions, %zu links, %.1f MB at most, built in %.1f ms; "
                    "slowest answer %.3f ms\n",
                    n, table.Whole() ? "whole" : "over the size", table.Positions(), table.Links(),
                    static_cast<double>(table.Bytes()) / (1 << 20), build, answerMax);
        }
        printed = true;
    }
    state.counters["slowest_build_ms"] = slowestBuild;
    state.counters["slowest_answer_ms"] = slowestAnswer;
    state.counters["largest_positions"] = static_cast<double>(largest);
    state.counters["most_MB"] = static_cast<double>(mostBytes) / (1 << 20);
    state.counters["wrong"] = static_cast<double>(wrong);
}
BENCHMARK(BM_DistanceTable_EveryShippedLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The hint's slices measured by the clock, as a real clock makes them: with a nanosecond's
// budget every slice is one step, so the slowest slice is the longest piece of work that cannot
// be split, whatever the frame's budget. Per shipped level, the answer prepared ahead from its
// start (its table, or past the table's cap the search) and the search a press waits for;
// reports the slowest step of all and the level it was met on. Steps are timed on the thread's
// own CPU clock, so that a busy machine's preemptions do not count.
double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_Hint_LongestStepOfEveryShippedLevel(benchmark::State& state) {
    std::string error;
    const std::vector<PuzzleModel> levels = ShippedLevels(error);
    if (levels.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double worstAhead = 0, worstFinding = 0;
    std::string aheadLevel, findingLevel;
    for (auto _ : state) {
        for (const PuzzleModel& level : levels) {
            for (const bool ahead : {true, false}) {
                dockyard::solver::HintPlanner planner;
                double worst = 0;
                for (bool done = false; !done;) {
                    const double began = ThreadMilliseconds();
                    done = planner.Prepare(level, kSlice, kDeepBudget, ahead, 1e-9);
                    worst = std::max(worst, ThreadMilliseconds() - began);
                }
                double& most = ahead ? worstAhead : worstFinding;
                if (worst > most) {
                    most = worst;
                    (ahead ? aheadLevel : findingLevel) = level.name;
                }
            }
        }
    }
    state.SetLabel("slowest ahead on " + aheadLevel + ", finding on " + findingLevel);
    state.counters["worstAheadMs"] = worstAhead;
    state.counters["worstFindingMs"] = worstFinding;
}
BENCHMARK(BM_Hint_LongestStepOfEveryShippedLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
