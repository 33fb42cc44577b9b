// Advancing 1,000 move tweens once per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"

namespace {

using platform::Engine;
using platform::Vec3;

constexpr double kStep = 1.0 / 60;
constexpr int kTweens = 1000;
// Far longer than any run, so no tween ends and the count stays fixed without pausing the
// timer to recreate them.
constexpr float kDuration = 1e6f;

void BM_TweenAdvance(benchmark::State& state) {
    Engine engine;
    engine.GetClock().UseFixedStep(kStep);
    std::vector<platform::SceneObject*> objects;
    for (int i = 0; i < kTweens; ++i) {
        platform::SceneObject& o = engine.GetScene().CreateObject("Mover " + std::to_string(i));
        o.SetPosition({static_cast<float>(i), 0, 0});
        engine.Tweens().Move(o, {static_cast<float>(i), 100, 50}, kDuration);
        objects.push_back(&o);
    }
    engine.Step(kStep);  // the first advance reads the start values
    platform::Clock& clock = engine.GetClock();
    platform::TweenSystem& tweens = engine.Tweens();
    const float startY = objects.back()->Position().y;
    for (auto _ : state) {
        clock.BeginFrame();
        clock.Advance(kStep);
        tweens.Advance();
        benchmark::ClobberMemory();
    }
    if (tweens.Count() != kTweens)
        state.SkipWithError("tweens ended during the benchmark");
    else if (state.iterations() > 100 && !(objects.back()->Position().y > startY))
        state.SkipWithError("the tweens did not move their targets");
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenAdvance)->Unit(benchmark::kMicrosecond);

}  // namespace
