// The level map of the game scene: turning a page (twenty buttons relabelled, their best stars
// read from the preference store) and a frame with the map open.
//
//   build-bench/dockyard_bench --benchmark_filter=LevelMap
#include <benchmark/benchmark.h>

#include <string>

#include "BenchGameScene.h"
#include "game/map/LevelMap.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

// Gives null when the panel or its component is absent, so callers must check before use. The
// three steps after Show run ahead of the callers' timed loops, which keeps the opening frames out
// of the figures.
dockyard::LevelMap* OpenMap(BenchGameScene& game) {
    platform::SceneObject* panel = game.Engine().GetScene().FindByName("LevelMapPanel");
    dockyard::LevelMap* map = panel ? panel->GetComponent<dockyard::LevelMap>() : nullptr;
    if (!map) return nullptr;
    map->Show();
    for (int i = 0; i < 3; ++i) game.Engine().Step(BenchGameScene::kStep);
    return map;
}

void SeedProgress(platform::PreferenceStore& prefs) {
    prefs.SetInt("SceneSaved", 30);
    prefs.SetInt("vk_tutorialManagerCompleted_", 1);
    // Levels 1 to 29 get one to three stars in rotation: level 1 gets 2, level 2 gets 3, level 3
    // gets 1. Level 30 gets no entry.
    for (int n = 1; n < 30; ++n) prefs.SetInt("stars_" + std::to_string(n), 1 + n % 3);
}

void BM_LevelMapPageTurn(benchmark::State& state) {
    BenchGameScene game(10, SeedProgress);
    if (!game.Loaded()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    dockyard::LevelMap* map = OpenMap(game);
    if (!map) {
        state.SkipWithError("no level map in the game scene");
        return;
    }
    // Alternating direction keeps a run of any length around its starting page. No engine step is
    // timed here, only the turn itself.
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            map->NextPage();
        else
            map->PreviousPage();
        forward = !forward;
        benchmark::DoNotOptimize(map->Page());
    }
}
BENCHMARK(BM_LevelMapPageTurn);

void BM_LevelMapOpenFrame(benchmark::State& state) {
    BenchGameScene game(10, SeedProgress);
    // OpenMap runs only once the scene has loaded, and the map it opens stays up for the timed
    // steps.
    if (!game.Loaded() || !OpenMap(game)) {
        state.SkipWithError("no game scene with a level map");
        return;
    }
    for (auto _ : state) game.Engine().Step(BenchGameScene::kStep);
}
BENCHMARK(BM_LevelMapOpenFrame);

}  // namespace
