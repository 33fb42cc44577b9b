// The level checker's search on generated levels: a suite of ten with fewest-drag counts from
// 1 to 10, one deep level, and one level without a solution, whose whole position space is
// searched; and the level generator's time to a level of net par 12 on 6 x 6.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   taskset -c 2 build-bench/dockyard_bench --benchmark_filter=Solver
//       --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BenchGameScene.h"
#include "game/solver/LevelGenerator.h"
#include "game/solver/Solver.h"

namespace {

using dockyard::solver::Axis;
using dockyard::solver::Block;
using dockyard::solver::Direction;
using dockyard::solver::PuzzleModel;
using dockyard::solver::Solver;
using platform::Vec2i;

// A side x (side + 1) board with up to `blocks` boats of one to three tiles (a gate on the last
// tile, looking any way), one to four seats, three colours, and a queue that fills every seat.
// Only the engine's raw draws are used, so every standard library gives the same levels.
PuzzleModel Generate(int side, int blocks, unsigned seed) {
    std::mt19937 rng(seed);
    PuzzleModel m;
    m.sizeX = side;
    m.sizeY = side + 1;
    std::vector<std::vector<bool>> used(std::size_t(m.sizeX),
                                        std::vector<bool>(std::size_t(m.sizeY)));
    const auto free = [&](int x, int y) {
        return m.OnBoard({x, y}) && !used[std::size_t(x)][std::size_t(y)];
    };
    for (int tries = 0; tries < blocks * 3 && int(m.blocks.size()) < blocks; ++tries) {
        const Axis axis = rng() % 2 ? Axis::X : Axis::Z;
        const int len = 1 + int(rng() % 3);
        const int x = int(rng() % unsigned(m.sizeX)), y = int(rng() % unsigned(m.sizeY - 1));
        const Vec2i step = axis == Axis::X ? Vec2i{1, 0} : Vec2i{0, 1};
        bool fits = true;
        for (int i = 0; i < len; ++i) fits = fits && free(x + step.x * i, y + step.y * i);
        if (!fits) continue;
        Block b;
        b.axis = axis;
        b.colour = 1 + int(rng() % 3);
        b.seats = 1 + int(rng() % 4);
        for (int i = 0; i < len; ++i) {
            const int cx = x + step.x * i, cy = y + step.y * i;
            used[std::size_t(cx)][std::size_t(cy)] = true;
            b.tiles.push_back({{cx, cy}, i == len - 1, Direction(rng() % 4)});
        }
        m.blocks.push_back(b);
    }
    for (const Block& b : m.blocks)
        for (int s = 0; s < b.seats; ++s) m.queue.push_back(b.colour);
    std::shuffle(m.queue.begin(), m.queue.end(), rng);
    return m;
}

struct Recipe {
    int side, blocks;
    unsigned seed;
};

// Found by a search over seeds; pars 1, 2, 3, 4, 5, 6, 7, 7, 10, 10.
const Recipe kSuite[] = {{5, 4, 12}, {5, 4, 17}, {5, 5, 21}, {5, 7, 30}, {5, 8, 12},
                         {5, 6, 4},  {5, 8, 4},  {5, 9, 4},  {5, 9, 37}, {6, 8, 1015}};

void BM_Solver_TenLevels(benchmark::State& state) {
    std::vector<PuzzleModel> levels;
    for (const Recipe& s : kSuite) levels.push_back(Generate(s.side, s.blocks, s.seed));
    int parSum = 0;
    std::size_t positions = 0;
    for (auto _ : state) {
        parSum = 0;
        positions = 0;
        for (const PuzzleModel& m : levels) {
            const auto report = Solver(m).Check();
            parSum += report.par;
            positions += report.states;
        }
        benchmark::DoNotOptimize(parSum);
    }
    state.counters["parSum"] = parSum;
    state.counters["positions"] = double(positions);
}
BENCHMARK(BM_Solver_TenLevels)->Unit(benchmark::kMillisecond);

void BM_Solver_OneLevel(benchmark::State& state, Recipe recipe) {
    const PuzzleModel m = Generate(recipe.side, recipe.blocks, recipe.seed);
    dockyard::solver::LevelReport report;
    for (auto _ : state) {
        report = Solver(m).Check();
        benchmark::DoNotOptimize(report.par);
    }
    state.counters["par"] = report.par;
    state.counters["positions"] = double(report.states);
    state.counters["bytesPerPosition"] = double(report.bytes) / double(report.states);
}
BENCHMARK_CAPTURE(BM_Solver_OneLevel, Par13, Recipe{6, 8, 1011})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Solver_OneLevel, NoSolution, Recipe{6, 8, 1012})
    ->Unit(benchmark::kMillisecond);

// The checker's search (the first drags counted, as it asks) on the shipped level that meets the
// most positions: its tables' bytes per position at their largest, and the peak of the whole
// table as the run's memory sees it.
void BM_Solver_LargestShippedLevel(benchmark::State& state) {
    std::string error;
    const std::vector<PuzzleModel> levels = ShippedLevels(error);
    if (levels.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t largest = 0, most = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::size_t met =
            Solver(levels[i]).Check(dockyard::solver::SearchBudget{}, true).states;
        if (met > most) {
            most = met;
            largest = i;
        }
    }
    dockyard::solver::LevelReport report;
    for (auto _ : state) {
        report = Solver(levels[largest]).Check(dockyard::solver::SearchBudget{}, true);
        benchmark::DoNotOptimize(report.par);
    }
    state.SetLabel(levels[largest].name);
    state.counters["positions"] = double(report.states);
    state.counters["bytesPerPosition"] = double(report.bytes) / double(report.states);
    state.counters["tableMB"] = double(report.bytes) / 1e6;
}
BENCHMARK(BM_Solver_LargestShippedLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// The generator to a level of net par 12 on 6 x 6 with eight boats of four colours (greedy
// within twice par at most 0.2, random at most 0.05), one run per seed: its time is the
// time to such a level. The candidates measured are reported beside it.
void BM_Generator_NetPar12On6x6(benchmark::State& state) {
    dockyard::solver::GeneratorSettings s;
    s.sizeX = s.sizeY = 6;
    s.boats = 8;
    s.colours = 4;
    s.netPar = 12;
    s.seed = std::uint64_t(state.range(0));
    dockyard::solver::GeneratedLevel g;
    for (auto _ : state) {
        g = dockyard::solver::GenerateLevel(s);
        benchmark::DoNotOptimize(g.netPar);
    }
    if (!g.found) state.SkipWithError("no level of net par 12 within the run's candidates");
    state.counters["candidates"] = double(g.evaluations);
    state.counters["netPar"] = g.netPar;
    state.counters["par"] = g.report.par;
}
BENCHMARK(BM_Generator_NetPar12On6x6)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
