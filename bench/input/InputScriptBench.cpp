// Playing an input script of one event per frame, to the end: the cost per event should not
// grow with the script's length.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"

namespace {

using namespace platform;

constexpr double kStep = 1.0 / 60;

void BM_InputScriptPlayback(benchmark::State& state) {
    const auto events = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < events; ++i)
        text += std::to_string((i + 1) * kStep) + (i % 2 ? " key A up\n" : " key A down\n");
    const InputScript script = *InputScript::Parse(text, "bench.txt").script;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        engine.GetClock().UseFixedStep(kStep);
        InputScriptPlayer player(script, "bench.txt");
        engine.onInput = [&] { player.QueueDue(engine); };
        state.ResumeTiming();
        while (!player.Finished()) engine.Step(kStep);
        benchmark::DoNotOptimize(engine.GetClock().Frame());
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_InputScriptPlayback)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
