// What the board's cues cost: working out every gate's state and the front passenger's target
// after a change of the board (one search per open gate the entry cell lets in) on levels 14
// and 40 at their start (on 40 the entry cell shuts every colour out but one), and a whole idle
// frame of the game scene on level 40 (24 passengers) with the queue's strip laid out every
// frame and with it switched off.
//
//   build/dockyard_bench --benchmark_filter=BoardCues
#include <benchmark/benchmark.h>

#include "BenchGameScene.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/GateState.h"
#include "game/look/QueueStrip.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"

namespace {

dockyard::GateState* Loaded(BenchGameScene& game) {
    for (int f = 0; game.Loaded() && f < 60; ++f) game.Engine().Step(BenchGameScene::kStep);
    dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
    dockyard::LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    return level ? level->Object().GetComponent<dockyard::GateState>() : nullptr;
}

void BM_BoardCuesWorkOutTheGates(benchmark::State& state) {
    platform::Audio::SetRecording(false);
    platform::Haptics::SetRecording(false);
    const int n = static_cast<int>(state.range(0));
    BenchGameScene game(0, [n](platform::PreferenceStore& s) { s.SetInt("SceneSaved", n); });
    dockyard::GateState* gates = Loaded(game);
    if (!gates) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state) {
        gates->WorkOut();
        benchmark::DoNotOptimize(gates->Target());
    }
}
BENCHMARK(BM_BoardCuesWorkOutTheGates)->Arg(14)->Arg(40);

void BM_BoardCuesIdleFrameOnLevel40(benchmark::State& state) {
    platform::Audio::SetRecording(false);
    platform::Haptics::SetRecording(false);
    BenchGameScene game(0, [](platform::PreferenceStore& s) { s.SetInt("SceneSaved", 40); });
    dockyard::GateState* gates = Loaded(game);
    if (!gates) {
        state.SkipWithError("level 40 did not load");
        return;
    }
    if (state.range(0) == 0)
        if (auto* strip = gates->Object().GetComponent<dockyard::QueueStrip>())
            strip->SetEnabled(false);
    for (auto _ : state) game.Engine().Step(BenchGameScene::kStep);
}
BENCHMARK(BM_BoardCuesIdleFrameOnLevel40)->ArgName("strip")->Arg(1)->Arg(0);

}  // namespace
