// The renderer's cost on the largest shipped level (the most cells, then the most passengers)
// in the game scene with its HUD, a second into play, colour-blind symbols on, at 1080 x 1920.
//
//   build-bench/dockyard_bench --benchmark_filter='DrawList|DrawnFrame'
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameScene.h"
#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenRenderer.h"
#include "tutorial/Registration.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// The draw list and the offscreen renderer are both given this size, so the layout under test
// matches the surface it is drawn on.
constexpr int kWidth = 1080, kHeight = 1920;
// 60 steps of 1/60 s make up the one second of play.
constexpr int kPlayFrames = 60;

// The game scene on the largest level, as the player sees it a second after Play.
class LargestLevel {
public:
    // The order matters here. The component classes are registered and the resources, the store
    // and the saved level are in place before the scene loads, because loading creates components
    // that may look for them. An early return leaves loaded false, and the benchmarks then skip
    // with the text in error.
    LargestLevel() : resources_(fs::path(DOCKYARD_SOURCE_DIR) / "assets") {
        Log::SetStderr(false);
        Audio::SetRecording(false);
        Haptics::SetRecording(false);
        RegisterEngineComponents();
        dockyard::RegisterGameComponents();
        dockyard::RegisterTutorialComponents();
        folder_ = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
        // mkdtemp writes the unique suffix over the X characters in place, hence the mutable
        // data(). If it fails, the name is emptied: the store falls back to the shared temporary
        // folder, and the destructor then has no folder to delete.
        if (!::mkdtemp(folder_.data())) folder_.clear();
        Resources::SetCurrent(&resources_);
        store_ = std::make_unique<PreferenceStore>(folder_.empty() ? fs::temp_directory_path()
                                                                   : fs::path(folder_));
        // Level 0 counts as no level found, which is also the value the member starts with.
        level = LargestShippedLevel(error);
        if (!level) return;
        store_->SetInt("SceneSaved", level);
        PreferenceStore::SetCurrent(store_.get());
        engine.GetClock().UseFixedStep(1.0 / 60);
        loaded = SceneLoader(resources_).LoadSceneInto("Game", engine.GetScene(), error);
        if (!loaded) return;
        // One frame runs with the scene as loaded before the panels are switched, so the board has
        // been stepped 61 times when the constructor ends.
        engine.Step(1.0 / 60);
        Scene& scene = engine.GetScene();
        // The panels are switched directly instead of pressing Play; a panel that is not found is
        // skipped.
        if (SceneObject* menu = scene.FindByName("MenuPanel")) menu->SetActive(false);
        if (SceneObject* hud = scene.FindByName("GamePanel")) hud->SetActive(true);
        for (int i = 0; i < kPlayFrames; ++i) engine.Step(1.0 / 60);
    }
    // The scene is emptied while the store and the resources are still current and alive, so
    // components being destroyed can still reach them. Only then are the global pointers reset,
    // the store freed and its folder deleted. A failed deletion is ignored through the error code,
    // since a destructor must not throw.
    ~LargestLevel() {
        engine.GetScene().Clear();
        PreferenceStore::SetCurrent(nullptr);
        Resources::SetCurrent(nullptr);
        store_.reset();
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Engine engine;
    int level = 0;
    bool loaded = false;
    std::string error;

private:
    Resources resources_;
    std::string folder_;
    std::unique_ptr<PreferenceStore> store_;
};

// The scene is not stepped inside the loop, so each iteration builds from the same state. The list
// lives outside the loop and is handed in again each time, which lets its storage be reused as it
// would be between frames.
void BM_DrawListPass(benchmark::State& state) {
    LargestLevel board;
    if (!board.loaded) {
        state.SkipWithError(board.error.c_str());
        return;
    }
    DrawList list;
    const DrawOptions options{.colorBlindSymbols = true};
    for (auto _ : state) {
        BuildDrawList(board.engine.GetScene(), {kWidth, kHeight}, options, list);
        benchmark::DoNotOptimize(list.meshes.data());
    }
    // The sizes come from the last build and tell how much work the measured time stands for.
    state.counters["level"] = board.level;
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    state.counters["ui"] = static_cast<double>(list.ui.size());
    state.counters["symbols"] = static_cast<double>(list.symbols.size());
    state.counters["particles"] = static_cast<double>(list.particles.size());
    state.counters["shadows"] = static_cast<double>(list.shadows.size());
}
BENCHMARK(BM_DrawListPass)->Unit(benchmark::kMicrosecond);

// Drawn frames against frames that only clear, alternated in one run so both see the same
// machine; "ratio" is drawn over clear, each the median of its frames. The argument switches
// the blob shadows.
void BM_DrawnFrameOverClear(benchmark::State& state) {
    LargestLevel board;
    if (!board.loaded) {
        state.SkipWithError(board.error.c_str());
        return;
    }
    OffscreenRenderer renderer;
    std::string error;
    if (!renderer.Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", kWidth, kHeight,
                        error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawList list;
    // Built once, before the loop: the timings cover the drawing alone, not the pass that
    // BM_DrawListPass measures. A non-zero argument turns the shadows on.
    BuildDrawList(board.engine.GetScene(), {kWidth, kHeight},
                  {.colorBlindSymbols = true, .shadows = state.range(0) != 0}, list);
    renderer.Draw(list);  // uploads and first-use costs, outside the measurement
    renderer.Finish();
    std::vector<double> drawn, cleared;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // t1 ends the clear and starts the draw, so no time falls between the two halves. Each
        // half calls Finish before the clock is read, to keep its pending work out of the other
        // half's time.
        auto t0 = Clock::now();
        renderer.ClearOnly(list);
        renderer.Finish();
        auto t1 = Clock::now();
        renderer.Draw(list);
        renderer.Finish();
        auto t2 = Clock::now();
        cleared.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        drawn.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // Takes its own copy because nth_element reorders the values. For an even count it gives the
    // upper of the two middle values: 4 samples give index 2, so 1, 2, 3, 4 yields 3. It needs at
    // least one sample.
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["clear_ms"] = median(cleared);
    state.counters["drawn_ms"] = median(drawn);
    // The lower bound keeps the division defined if the clear time rounds to zero. A drawn median
    // of 6 ms over a clear median of 2 ms gives 3.
    state.counters["ratio"] = median(drawn) / std::max(median(cleared), 1e-9);
    state.SetLabel(renderer.Description() + ", " + std::to_string(renderer.Samples()) + "x MSAA");
}
// Runs twice, with shadows and then without, each for at least two seconds so that the medians
// rest on many frames.
BENCHMARK(BM_DrawnFrameOverClear)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
