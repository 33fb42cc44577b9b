// Moving objects that have parents, and a frame of a scene holding inactive objects whose
// components wait to start: neither should allocate or scan in a steady frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCount.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"

namespace {

using platform::Engine;
using platform::Vec3;

constexpr double kStep = 1.0 / 60;
constexpr int kMovers = 1000;
constexpr float kDuration = 1e6f;  // no tween ends during a run

// 1,000 world-position tweens, each on a child two levels under a moved, turned and scaled
// parent: every advance converts a world point into the parent's space.
struct ChildMovers {
    Engine engine;
    std::vector<platform::SceneObject*> movers;

    ChildMovers() {
        engine.GetClock().UseFixedStep(kStep);
        platform::Scene& scene = engine.GetScene();
        for (int i = 0; i < kMovers; ++i) {
            platform::SceneObject& root = scene.CreateObject("Board");
            root.SetPosition({static_cast<float>(i), 1, 2});
            root.SetEulerAngles({0, 30, 0});
            root.SetLocalScale({2, 2, 2});
            platform::SceneObject& row = scene.CreateObject("Row", &root);
            row.SetLocalPosition({0, 0.5f, 0});
            platform::SceneObject& tile = scene.CreateObject("Tile", &row);
            engine.Tweens().Move(tile, {static_cast<float>(i), 100, 50}, kDuration);
            movers.push_back(&tile);
        }
        engine.Step(kStep);
        engine.Step(kStep);
    }
    bool Check(benchmark::State& state, float startY) {
        if (engine.Tweens().Count() != kMovers) {
            state.SkipWithError("tweens ended during the benchmark");
            return false;
        }
        if (state.iterations() > 100 && !(movers.back()->Position().y > startY)) {
            state.SkipWithError("the tweens did not move their targets");
            return false;
        }
        return true;
    }
};

void BM_ChildTweenAdvance(benchmark::State& state) {
    ChildMovers m;
    platform::Clock& clock = m.engine.GetClock();
    platform::TweenSystem& tweens = m.engine.Tweens();
    const float startY = m.movers.back()->Position().y;
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) {
        clock.BeginFrame();
        clock.Advance(kStep);
        tweens.Advance();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocations) /
                                     static_cast<double>(state.iterations());
    if (m.Check(state, startY)) state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_ChildTweenAdvance)->Unit(benchmark::kMicrosecond);

// The same as whole frames.
void BM_ChildTweenFrame(benchmark::State& state) {
    ChildMovers m;
    const float startY = m.movers.back()->Position().y;
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) {
        m.engine.Step(kStep);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocations) /
                                     static_cast<double>(state.iterations());
    if (m.Check(state, startY)) state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_ChildTweenFrame)->Unit(benchmark::kMicrosecond);

class Idle : public platform::Component {};

// A whole frame of a scene with 1,000 inactive objects (pooled objects, hidden panels) whose
// components were never started, next to 100 active ones.
void BM_FrameWithInactiveObjects(benchmark::State& state) {
    Engine engine;
    engine.GetClock().UseFixedStep(kStep);
    platform::Scene& scene = engine.GetScene();
    platform::SceneObject& pool = scene.CreateObject("Pool");
    pool.SetActive(false);
    for (int i = 0; i < 1000; ++i) {
        platform::SceneObject& o = scene.CreateObject("Pooled", &pool);
        o.AddComponent<Idle>();
        o.AddComponent<Idle>();
    }
    for (int i = 0; i < 100; ++i) scene.CreateObject("Active").AddComponent<Idle>();
    engine.Step(kStep);
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) {
        engine.Step(kStep);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocations) /
                                     static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithInactiveObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
