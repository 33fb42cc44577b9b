// Resuming 1,000 waiting routines once per frame, through the scheduler alone and through a
// whole frame of a scene that holds nothing else.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

using platform::Engine;
using platform::Routine;

constexpr double kStep = 1.0 / 60;
constexpr int kRoutines = 1000;

enum class Wait { NextFrame, Seconds };

// Starts one endless routine that counts its resumptions.
class Looper : public platform::Component {
public:
    Wait wait = Wait::NextFrame;
    std::int64_t resumes = 0;

protected:
    void Start() override { StartRoutine(Loop()); }

private:
    Routine Loop() {
        for (;;) {
            ++resumes;
            if (wait == Wait::NextFrame) {
                co_await platform::NextFrame();
            } else {
                // Due again in the very next frame.
                co_await platform::WaitSeconds(kStep);
            }
        }
    }
};

// An engine whose scene holds kRoutines objects, each running one looping routine.
struct RoutineScene {
    Engine engine;
    Looper* probe = nullptr;

    explicit RoutineScene(Wait wait) {
        engine.GetClock().UseFixedStep(kStep);
        for (int i = 0; i < kRoutines; ++i) {
            platform::SceneObject& o =
                engine.GetScene().CreateObject("Looper " + std::to_string(i));
            probe = o.AddComponent<Looper>();
            probe->wait = wait;
        }
        engine.Step(kStep);  // start pass: every routine runs its first step and waits
    }
};

void Check(benchmark::State& state, RoutineScene& s, std::int64_t before) {
    if (s.engine.Routines().Count() != kRoutines)
        state.SkipWithError("routines ended during the benchmark");
    else if (s.probe->resumes - before != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("a routine was not resumed once per frame");
    state.SetItemsProcessed(state.iterations() * kRoutines);
}

// Frame step 8 alone; the clock still advances, since a wait never resumes in its own frame.
void BM_ResumeWaiting(benchmark::State& state, Wait wait) {
    RoutineScene s(wait);
    platform::Clock& clock = s.engine.GetClock();
    platform::RoutineScheduler& routines = s.engine.Routines();
    const std::int64_t before = s.probe->resumes;
    for (auto _ : state) {
        clock.BeginFrame();
        clock.Advance(kStep);
        routines.ResumeWaiting();
        benchmark::ClobberMemory();
    }
    Check(state, s, before);
}
BENCHMARK_CAPTURE(BM_ResumeWaiting, NextFrame, Wait::NextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResumeWaiting, WaitSeconds, Wait::Seconds)->Unit(benchmark::kMicrosecond);

// A whole frame: the update pass over the routines' owners costs its share too.
void BM_RoutineFrameStep(benchmark::State& state, Wait wait) {
    RoutineScene s(wait);
    const std::int64_t before = s.probe->resumes;
    for (auto _ : state) {
        s.engine.Step(kStep);
        benchmark::ClobberMemory();
    }
    Check(state, s, before);
}
BENCHMARK_CAPTURE(BM_RoutineFrameStep, NextFrame, Wait::NextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoutineFrameStep, WaitSeconds, Wait::Seconds)->Unit(benchmark::kMicrosecond);

}  // namespace
