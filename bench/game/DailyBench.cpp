// The daily level's making, in the slices the game runs a frame at a time: per date and slice
// size, the slices taken, the worst slice that searched positions and the worst that sampled
// a candidate's player chances (a slice of its own), and the whole making's time.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   build-bench/dockyard_bench --benchmark_filter=Daily
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "game/daily/DailyMaker.h"

namespace {

constexpr int kDays[] = {20821, 20984, 21243};  // 2027-01-03, 2027-06-15, 2028-02-29

void BM_DailyInSlices(benchmark::State& state) {
    const int day = kDays[state.range(0)];
    const auto slice = static_cast<std::size_t>(state.range(1));
    double worstSearch = 0, worstChances = 0, total = 0;
    long slices = 0;
    for (auto _ : state) {
        dockyard::DailyMaker maker(day);
        bool done = false;
        while (!done) {
            const std::size_t before = maker.PositionsSpent();
            const auto began = std::chrono::steady_clock::now();
            done = maker.Advance(slice);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                    .count();
            ++slices;
            total += ms;
            // A slice that sampled chances searched nothing (an attempt's end may do both).
            double& worst = maker.PositionsSpent() == before ? worstChances : worstSearch;
            worst = std::max(worst, ms);
        }
        benchmark::DoNotOptimize(maker.Puzzle());
    }
    state.counters["slices"] = double(slices) / double(state.iterations());
    state.counters["worst_search_ms"] = worstSearch;
    state.counters["worst_chances_ms"] = worstChances;
    state.counters["total_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_DailyInSlices)
    ->ArgsProduct({{0, 1, 2}, {500, 2000, 8000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
