// One frame of the idle game scene (assets/Scenes/Game.json: the menu, the HUD, the services),
// loaded into a headless engine the way the game tests do it, with nothing played: with level
// 1's board under the menu, and without a level (its board destroyed after the load, as a
// level file that fails to load leaves the scene). Beside them, an empty scene's frame: the
// engine's own cost, which the idle game frame is compared with.
//
//   build/dockyard_bench --benchmark_filter='GameSceneIdle|EmptySceneFrame'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchGameScene.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/core/Scene.h"

namespace {

constexpr double kStep = BenchGameScene::kStep;

// Times one engine frame per iteration, and says so when a step ran more or fewer frames.
void TimeFrames(benchmark::State& state, platform::Engine& engine) {
    const std::int64_t before = engine.GetClock().Frame();
    for (auto _ : state) {
        engine.Step(kStep);
        benchmark::ClobberMemory();
    }
    if (engine.GetClock().Frame() - before != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("not one frame per iteration");
}

void BM_GameSceneIdleFrame(benchmark::State& state) {
    BenchGameScene game;
    if (!game.Loaded()) {
        state.SkipWithError(("the game scene did not load: " + game.Error()).c_str());
        return;
    }
    platform::Engine& engine = game.Engine();
    const bool withLevel = state.range(0) != 0;
    if (!withLevel) {
        dockyard::SceneManagement* scenes = dockyard::SceneManagement::Instance().Get();
        if (!scenes || !scenes->Level()) {
            state.SkipWithError("the game scene has no level to take away");
            return;
        }
        engine.GetScene().Destroy(*scenes->Level());
        for (int i = 0; i < 3; ++i) engine.Step(kStep);
    }
    dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
    if (!loop || (loop->GetCurrentLevel().Get() != nullptr) != withLevel) {
        state.SkipWithError(withLevel ? "no level on the board" : "a level is still there");
        return;
    }
    TimeFrames(state, engine);
    state.counters["objects"] = static_cast<double>(engine.GetScene().ObjectCount());
}
BENCHMARK(BM_GameSceneIdleFrame)->ArgName("level")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneFrame(benchmark::State& state) {
    platform::Engine engine;
    engine.GetClock().UseFixedStep(kStep);
    engine.Step(kStep);
    TimeFrames(state, engine);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
