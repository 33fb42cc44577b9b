// What the first launch's tutorial modules cost per frame: the idle menu of the game scene
// with the focus mask and the pop-up running (a fresh store) against the same menu for a
// returning player (the tutorials stored as done), and the focus mask's layout alone.
//
//   build-bench/dockyard_bench --benchmark_filter=FirstLaunch --benchmark_repetitions=10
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
#include "platform/core/Scene.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/services/Services.h"
#include "tutorial/Registration.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStep = 1.0 / 60;

class GameMenu {
public:
    GameMenu(bool returning, int warmFrames) {
        platform::Log::SetStderr(false);
        std::string pattern = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        platform::RegisterEngineComponents();
        dockyard::RegisterGameComponents();
        dockyard::RegisterTutorialComponents();
        platform::Services::Reset();
        store_ = std::make_unique<platform::PreferenceStore>(folder_ / "prefs");
        if (returning) store_->SetInt("vk_tutorialManagerCompleted_", 1);
        platform::PreferenceStore::SetCurrent(store_.get());
        resources_ = std::make_unique<platform::Resources>(DOCKYARD_ASSETS_DIR);
        platform::Resources::SetCurrent(resources_.get());
        engine_ = std::make_unique<platform::Engine>();
        engine_->GetClock().UseFixedStep(kStep);
        loaded_ =
            platform::SceneLoader(*resources_).LoadSceneInto("Game", engine_->GetScene(), error_);
        for (int i = 0; i < warmFrames; ++i) engine_->Step(kStep);
    }
    ~GameMenu() {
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

// Past the focus and the pop-up's slide: the modules' steady frames (the hand loops on).
void BM_FirstLaunchMenuFrame(benchmark::State& state) {
    GameMenu menu(/*returning=*/state.range(0) != 0, 240);
    if (!menu.Loaded()) {
        state.SkipWithError(("the game scene did not load: " + menu.Error()).c_str());
        return;
    }
    for (auto _ : state) {
        menu.Engine().Step(kStep);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FirstLaunchMenuFrame)
    ->ArgName("returning")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// One layout of the focus mask (hole and blockers), as each step of the focus runs it.
void BM_FirstLaunchFocusLayout(benchmark::State& state) {
    GameMenu menu(/*returning=*/false, 10);
    platform::SceneObject* focus =
        menu.Loaded() ? menu.Engine().GetScene().FindByName("Play Focus") : nullptr;
    auto* mask = focus ? focus->GetComponent<dockyard::TutorialModule_CutOutMask>() : nullptr;
    if (!mask) {
        state.SkipWithError("no focus mask in the game scene");
        return;
    }
    float scale = 1;
    for (auto _ : state) {
        mask->HoleScale = scale;
        mask->UpdateData();
        scale = scale > 200 ? 1 : scale + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FirstLaunchFocusLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
