// What refusing a level that cannot be played costs every level load: the rule's walk over the
// loaded level tree (every object's position, scale, rotation and colliders), on the largest
// shipped level and on level 1, beside the whole check the game runs at a scene's creation
// (the template already kept, as on every reload).
//
//   build-bench/dockyard_bench --benchmark_filter=LevelRules
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/Registration.h"
#include "game/lifecycle/LevelRules.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/Registration.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"

namespace {

void Check(benchmark::State& state, const std::string& path) {
    platform::Log::SetStderr(false);
    platform::RegisterEngineComponents();
    dockyard::RegisterGameComponents();
    platform::Resources resources(DOCKYARD_ASSETS_DIR);
    std::string error;
    const platform::SceneObject* level = resources.LoadTemplate(path, error);
    if (!level) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t objects = 0;
    for (auto _ : state) {
        std::vector<std::string> problems = dockyard::AuthoredLevelProblems(*level);
        benchmark::DoNotOptimize(problems);
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    }
    const auto count = [&](const auto& self, const platform::SceneObject& o) -> void {
        ++objects;
        for (const platform::SceneObject* child : o.Children()) self(self, *child);
    };
    count(count, *level);
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_LevelRulesLevel1(benchmark::State& state) {
    Check(state, "LevelData/Level 1");
}
BENCHMARK(BM_LevelRulesLevel1)->Unit(benchmark::kMicrosecond);

void BM_LevelRulesLevel100(benchmark::State& state) {
    Check(state, "LevelData/Level 100");
}
BENCHMARK(BM_LevelRulesLevel100)->Unit(benchmark::kMicrosecond);

// The whole check of the scene's creation: the file looked up, the kept template, the rule.
void BM_LevelRulesWholeCheckOfAKeptLevel(benchmark::State& state) {
    platform::Log::SetStderr(false);
    platform::RegisterEngineComponents();
    dockyard::RegisterGameComponents();
    platform::Resources resources(DOCKYARD_ASSETS_DIR);
    platform::Resources::SetCurrent(&resources);
    std::string problem = dockyard::SceneManagement::LevelProblem("LevelData/Level 100");
    for (auto _ : state) {
        problem = dockyard::SceneManagement::LevelProblem("LevelData/Level 100");
        benchmark::DoNotOptimize(problem);
    }
    if (!problem.empty()) state.SkipWithError(problem.c_str());
    platform::Resources::SetCurrent(nullptr);
}
BENCHMARK(BM_LevelRulesWholeCheckOfAKeptLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
