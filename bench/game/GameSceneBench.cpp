// One frame of the idle game scene (assets/Scenes/Game.json: the menu, the HUD, the services),
// loaded into a headless engine the way the game tests do it, with nothing played.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDOCKYARD_TESTS=OFF
//   build-bench/dockyard_bench --benchmark_filter=GameScene --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/services/Services.h"
#include "tutorial/Registration.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStep = 1.0 / 60;

// The game scene in a fresh engine, with a preference store in a temporary folder of its own.
class IdleGameScene {
public:
    IdleGameScene() {
        platform::Log::SetStderr(false);
        std::string pattern = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        platform::RegisterEngineComponents();
        dockyard::RegisterGameComponents();
        dockyard::RegisterTutorialComponents();
        platform::Services::Reset();
        store_ = std::make_unique<platform::PreferenceStore>(folder_ / "prefs");
        platform::PreferenceStore::SetCurrent(store_.get());
        resources_ = std::make_unique<platform::Resources>(DOCKYARD_ASSETS_DIR);
        platform::Resources::SetCurrent(resources_.get());
        engine_ = std::make_unique<platform::Engine>();
        engine_->GetClock().UseFixedStep(kStep);
        loaded_ =
            platform::SceneLoader(*resources_).LoadSceneInto("Game", engine_->GetScene(), error_);
        // Past the start pass and the first layouts.
        for (int i = 0; i < 10; ++i) engine_->Step(kStep);
    }
    ~IdleGameScene() {
        engine_.reset();
        platform::Resources::SetCurrent(nullptr);
        platform::PreferenceStore::SetCurrent(nullptr);
        platform::Services::Reset();
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
        platform::Log::SetStderr(true);
    }

    bool Loaded() const { return loaded_; }
    const std::string& Error() const { return error_; }
    platform::Engine& Engine() { return *engine_; }

private:
    fs::path folder_;
    std::unique_ptr<platform::PreferenceStore> store_;
    std::unique_ptr<platform::Resources> resources_;
    std::unique_ptr<platform::Engine> engine_;
    std::string error_;
    bool loaded_ = false;
};

void BM_GameSceneIdleFrame(benchmark::State& state) {
    IdleGameScene game;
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
