// What the first launch's tutorial modules cost per frame: the idle menu of the game scene
// with the focus mask and the pop-up running (a fresh store) against the same menu for a
// returning player (the tutorials stored as done), and the focus mask's layout alone.
//
//   build-bench/dockyard_bench --benchmark_filter=FirstLaunch --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "BenchGameScene.h"
#include "platform/core/Scene.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"

namespace {

constexpr double kStep = BenchGameScene::kStep;

// The game scene's menu for a new player (a fresh store) or a returning one (the tutorials
// stored as done).
class GameMenu : public BenchGameScene {
public:
    GameMenu(bool returning, int warmFrames)
        : BenchGameScene(warmFrames, [returning](platform::PreferenceStore& store) {
              if (returning) store.SetInt("vk_tutorialManagerCompleted_", 1);
          }) {}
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
