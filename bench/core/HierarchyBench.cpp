// Tearing a scene down: 10,000 children of one parent against a flat scene of as many roots.
// Every scene load clears the old scene, and destroying a parent destroys its children.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr int kObjects = 10000;

enum class Shape { Wide, Flat };

platform::SceneObject& Build(platform::Scene& scene, Shape shape) {
    platform::SceneObject& parent = scene.CreateObject("Parent");
    for (int i = 0; i < kObjects; ++i)
        scene.CreateObject("Child", shape == Shape::Wide ? &parent : nullptr);
    return parent;
}

// Scene::Clear, as a scene load does it.
void BM_ClearScene(benchmark::State& state, Shape shape) {
    platform::Engine engine;
    platform::Scene& scene = engine.GetScene();
    for (auto _ : state) {
        state.PauseTiming();
        Build(scene, shape);
        state.ResumeTiming();
        scene.Clear();
        benchmark::ClobberMemory();
    }
    if (scene.ObjectCount() != 0) state.SkipWithError("the scene was not cleared");
    state.SetItemsProcessed(state.iterations() * (kObjects + 1));
}
BENCHMARK_CAPTURE(BM_ClearScene, WideHierarchy, Shape::Wide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClearScene, FlatScene, Shape::Flat)->Unit(benchmark::kMillisecond);

// Destroying the parent at the end of a frame takes its 10,000 children with it.
void BM_DestroyWideParent(benchmark::State& state) {
    platform::Engine engine;
    platform::Scene& scene = engine.GetScene();
    for (auto _ : state) {
        state.PauseTiming();
        platform::SceneObject& parent = Build(scene, Shape::Wide);
        scene.Destroy(parent);
        state.ResumeTiming();
        scene.RunDestroyPass(0);
        benchmark::ClobberMemory();
    }
    if (scene.ObjectCount() != 0) state.SkipWithError("the hierarchy was not destroyed");
    state.SetItemsProcessed(state.iterations() * (kObjects + 1));
}
BENCHMARK(BM_DestroyWideParent)->Unit(benchmark::kMillisecond);

}  // namespace
