// The path finder's direct search (a linear open list) on open boards, the measure a faster
// search is compared against: 5 x 5 corner to corner, and 64 x 64 corner to corner.
//
//   build-bench/dockyard_bench --benchmark_filter=FindPath --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "game/base/LayerManager.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathFindManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace {

struct OpenBoard {
    platform::Engine engine;
    // Points at a component on a scene object of the engine above, so it is valid only as long as
    // this board lives.
    dockyard::PathFindManager* finder = nullptr;

    explicit OpenBoard(int side) {
        platform::SceneObject& services = engine.GetScene().CreateObject("Services");
        // Kept inactive until the grid layer and the unwalkable mask are set, so neither component
        // becomes active with them unset.
        services.SetActive(false);
        services.AddComponent<dockyard::LayerManager>()->GridLayer = platform::LayerMask::Only(8);
        finder = services.AddComponent<dockyard::PathFindManager>();
        finder->unwalkableMask = platform::LayerMask::Only(9);
        services.SetActive(true);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                platform::SceneObject& cell = engine.GetScene().CreateObject("Cell");
                cell.SetActive(false);
                // The layer the grid mask selects; no object is put on layer 9, the unwalkable
                // one, so the whole board stays open.
                cell.layer = 8;
                cell.SetPosition({float(i), 0, float(j)});
                cell.AddComponent<platform::BoxCollider>()->SetSize({1, 0.2f, 1});
                // Cells go in column by column, cell (i, j) at index i * side + j: with side 5,
                // cell (1, 2) is number 7.
                finder->Grids.push_back(
                    platform::Ref<dockyard::Node>(cell.AddComponent<dockyard::Node>()));
                cell.SetActive(true);
            }
        // Runs last, once all side * side cells are listed and active.
        finder->CreateGrid(side, side);
    }
};

void BM_FindPathOpen(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    OpenBoard board(side);
    const platform::Vec3 from{0, 0, 0};
    // Cells stand one unit apart from 0, so the far corner of a 64 board is at 63.
    const platform::Vec3 to{float(side - 1), 0, float(side - 1)};
    for (auto _ : state) {
        auto path = board.finder->FindPath(from, to);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_FindPathOpen)->Arg(5)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
