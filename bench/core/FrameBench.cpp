// One whole frame of a busy scene: 1,000 scene objects with two components each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

using platform::Engine;

constexpr double kStep = 1.0 / 60;
constexpr int kObjects = 1000;

// Small per-frame steps whose results land in members, so the calls cannot be dropped.
class Spinner : public platform::Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += 90.0f * static_cast<float>(kStep); }
};

class Counter : public platform::Component {
public:
    std::int64_t ticks = 0;

protected:
    void Update() override { ++ticks; }
};

void BM_FrameStep(benchmark::State& state) {
    Engine engine;
    engine.GetClock().UseFixedStep(kStep);
    Counter* probe = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        platform::SceneObject& o = engine.GetScene().CreateObject("Object " + std::to_string(i));
        o.AddComponent<Spinner>();
        probe = o.AddComponent<Counter>();
    }
    engine.Step(kStep);  // the start pass, once, outside the measurement
    const std::int64_t before = probe->ticks;
    for (auto _ : state) {
        engine.Step(kStep);
        benchmark::ClobberMemory();
    }
    if (probe->ticks - before != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("the update pass did not run once per frame");
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace
