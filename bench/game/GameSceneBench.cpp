// One frame of the idle game scene (assets/Scenes/Game.json: the menu, the HUD, the services),
// loaded into a headless engine the way the game tests do it, with nothing played.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   build-bench/dockyard_bench --benchmark_filter=GameScene --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchGameScene.h"
#include "platform/core/Scene.h"

namespace {

constexpr double kStep = BenchGameScene::kStep;

void BM_GameSceneIdleFrame(benchmark::State& state) {
    BenchGameScene game;
    if (!game.Loaded()) {
        state.SkipWithError(("the game scene did not load: " + game.Error()).c_str());
        return;
    }
    platform::Engine& engine = game.Engine();
    const std::int64_t before = engine.GetClock().Frame();
    for (auto _ : state) {
        engine.Step(kStep);
        benchmark::ClobberMemory();
    }
    if (engine.GetClock().Frame() - before != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("not one frame per iteration");
    state.counters["objects"] = static_cast<double>(engine.GetScene().ObjectCount());
}
BENCHMARK(BM_GameSceneIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
