// The path finder through its scene service (world points in, nodes out) beside a heap A*
// anchor on the same boards: 5 x 5 open, 64 x 64 open and 64 x 64 with walls, corner to corner.
//
// The anchor is the textbook search a faster one is measured against: a binary heap
// (std::priority_queue) keyed by f alone with stale entries skipped on pop, a Manhattan
// estimate, and its cost, parent and closed arrays allocated per call. It works on cell
// numbers, so it has no world points to map; the service's figure includes that mapping.
//
//   build/dockyard_bench --benchmark_filter=FindPath --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "game/base/LayerManager.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathFindManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace {

enum class Layout { Open, Walls };

// Walls down every eighth column, each with one gap, alternately at the far and the near
// edge: the way from (0, 0) to the far corner winds through every gap.
bool IsWall(Layout layout, int side, int x, int y) {
    if (layout == Layout::Open || x == 0 || x % 8 != 0) return false;
    const bool gapFar = (x / 8) % 2 == 1;
    return y != (gapFar ? side - 1 : 0);
}

struct Board {
    platform::Engine engine;
    dockyard::PathFindManager* finder = nullptr;
    int side;
    std::vector<std::uint8_t> walkable;  // [x * side + y], for the anchor

    Board(int side, Layout layout) : side(side) {
        platform::SceneObject& services = engine.GetScene().CreateObject("Services");
        services.SetActive(false);
        services.AddComponent<dockyard::LayerManager>()->GridLayer = platform::LayerMask::Only(8);
        finder = services.AddComponent<dockyard::PathFindManager>();
        finder->unwalkableMask = platform::LayerMask::Only(9);
        services.SetActive(true);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                platform::SceneObject& cell = engine.GetScene().CreateObject("Cell");
                cell.SetActive(false);
                cell.layer = 8;
                cell.SetPosition({float(i), 0, float(j)});
                cell.AddComponent<platform::BoxCollider>()->SetSize({1, 0.2f, 1});
                finder->Grids.push_back(
                    platform::Ref<dockyard::Node>(cell.AddComponent<dockyard::Node>()));
                cell.SetActive(true);
                const bool wall = IsWall(layout, side, i, j);
                walkable.push_back(wall ? 0 : 1);
                if (!wall) continue;
                platform::SceneObject& block = engine.GetScene().CreateObject("Wall");
                block.layer = 9;
                block.SetPosition({float(i), 0.5f, float(j)});
                block.AddComponent<platform::BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
            }
        finder->CreateGrid(side, side);
    }
};

std::vector<int> HeapAStar(const std::vector<std::uint8_t>& walkable, int sx, int sy, int start,
                           int goal) {
    const std::size_t n = std::size_t(sx) * std::size_t(sy);
    std::vector<int> g(n, INT_MAX), parent(n, -1);
    std::vector<std::uint8_t> closed(n, 0);
    using Entry = std::pair<int, int>;  // f, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int gx = goal / sy, gy = goal % sy;
    const auto h = [&](int v) { return 10 * (std::abs(v / sy - gx) + std::abs(v % sy - gy)); };
    g[std::size_t(start)] = 0;
    open.push({h(start), start});
    while (!open.empty()) {
        const int v = open.top().second;
        open.pop();
        if (closed[std::size_t(v)]) continue;
        closed[std::size_t(v)] = 1;
        if (v == goal) break;
        const int x = v / sy, y = v % sy;
        const int next[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
        for (const auto& c : next) {
            if (c[0] < 0 || c[0] >= sx || c[1] < 0 || c[1] >= sy) continue;
            const int u = c[0] * sy + c[1];
            if (!walkable[std::size_t(u)] || closed[std::size_t(u)]) continue;
            const int cost = g[std::size_t(v)] + 10;
            if (cost >= g[std::size_t(u)]) continue;
            g[std::size_t(u)] = cost;
            parent[std::size_t(u)] = v;
            open.push({cost + h(u), u});
        }
    }
    std::vector<int> path;
    if (!closed[std::size_t(goal)]) return path;
    for (int v = goal; v != start; v = parent[std::size_t(v)]) path.push_back(v);
    return {path.rbegin(), path.rend()};
}

void Args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"side", "walls"})->Args({5, 0})->Args({64, 0})->Args({64, 1});
    b->Unit(benchmark::kMicrosecond);
}

void BM_FindPath(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Board board(side, state.range(1) ? Layout::Walls : Layout::Open);
    const platform::Vec3 from{0, 0, 0};
    const platform::Vec3 to{float(side - 1), 0, float(side - 1)};
    std::size_t steps = 0;
    for (auto _ : state) {
        auto path = board.finder->FindPath(from, to);
        steps = path ? path->size() : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_FindPath)->Apply(Args);

void BM_FindPath_HeapAnchor(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Board board(side, state.range(1) ? Layout::Walls : Layout::Open);
    std::size_t steps = 0;
    for (auto _ : state) {
        auto path = HeapAStar(board.walkable, side, side, 0, side * side - 1);
        steps = path.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_FindPath_HeapAnchor)->Apply(Args);

}  // namespace
