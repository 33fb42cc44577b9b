// The path finder's search: the flat-array search against the literal transcription, on the
// default board with a few boats and on an open 64 x 64 board corner to corner.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   taskset -c 2 build-bench/dockyard_bench --benchmark_filter=PathSearch
//       --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/passengers/PathSearch.h"
#include "tests/game/passengers/AStarTranscription.h"

namespace {

using platform::Vec2i;

// A 5 x 5 level seen by the finder: '#' cells hold tiles. The search runs from the entry cell
// (2, 4) to the gate tile at (1, 0), whose cell the dispatch opens for the search.
const std::vector<std::string> kLevel = {
    "..#..",  // y = 4
    ".##..",  // y = 3
    "...#.",  // y = 2
    "##.#.",  // y = 1
    ".....",  // y = 0
};

template <class Fill>
void FillBoth(int sx, int sy, dockyard::PathSearch& fast, astartest::Transcription& slow,
              Fill walkable) {
    fast.Resize(sx, sy);
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y) {
            fast.SetWalkable(x, y, walkable(x, y));
            slow.At(x, y)->walkable = walkable(x, y);
        }
}

bool LevelWalkable(int x, int y) {
    return kLevel[std::size_t(4 - y)][std::size_t(x)] == '.' || (x == 1 && y == 0);
}

void BM_PathSearch_Level5x5(benchmark::State& state) {
    dockyard::PathSearch fast;
    astartest::Transcription slow(5, 5);
    FillBoth(5, 5, fast, slow, LevelWalkable);
    std::vector<Vec2i> path;
    for (auto _ : state) {
        auto out = fast.FindPath(Vec2i{2, 4}, Vec2i{1, 0}, path);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["steps"] = double(path.size());
}
BENCHMARK(BM_PathSearch_Level5x5);

void BM_PathSearch_Level5x5_Transcription(benchmark::State& state) {
    dockyard::PathSearch fast;
    astartest::Transcription slow(5, 5);
    FillBoth(5, 5, fast, slow, LevelWalkable);
    std::size_t steps = 0;
    for (auto _ : state) {
        auto path = slow.FindPath(Vec2i{2, 4}, Vec2i{1, 0});
        steps = path ? path->size() : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_PathSearch_Level5x5_Transcription);

void BM_PathSearch_Open64(benchmark::State& state) {
    dockyard::PathSearch fast;
    astartest::Transcription slow(64, 64);
    FillBoth(64, 64, fast, slow, [](int, int) { return true; });
    std::vector<Vec2i> path;
    for (auto _ : state) {
        auto out = fast.FindPath(Vec2i{0, 0}, Vec2i{63, 63}, path);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["steps"] = double(path.size());
}
BENCHMARK(BM_PathSearch_Open64)->Unit(benchmark::kMicrosecond);

void BM_PathSearch_Open64_Transcription(benchmark::State& state) {
    dockyard::PathSearch fast;
    astartest::Transcription slow(64, 64);
    FillBoth(64, 64, fast, slow, [](int, int) { return true; });
    std::size_t steps = 0;
    for (auto _ : state) {
        auto path = slow.FindPath(Vec2i{0, 0}, Vec2i{63, 63});
        steps = path ? path->size() : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_PathSearch_Open64_Transcription)->Unit(benchmark::kMicrosecond);

}  // namespace
