// One frame of the whole game scene on the largest shipped level (6 x 6, ten passengers, five
// boats) while its first passenger travels: the scene is loaded fresh for every batch, run
// untimed to the departure, then the frames of the walk are timed.
//
//   build-bench/dockyard_bench --benchmark_filter=GameFrame --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/Registration.h"
#include "game/board/ItemMover.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr int kDepartureFrame = 20;  // the first dispatch runs at 0.3 s
constexpr int kWalkFrames = 26;      // two steps of 0.22 s

void BM_GameFrameWhilePassengersTravel(benchmark::State& state) {
    namespace fs = std::filesystem;
    platform::Log::SetStderr(false);
    platform::Audio::SetRecording(false);
    platform::Haptics::SetRecording(false);
    platform::RegisterEngineComponents();
    dockyard::RegisterGameComponents();
    std::string folder = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    platform::Resources resources(fs::path(DOCKYARD_SOURCE_DIR) / "assets");
    platform::Resources::SetCurrent(&resources);
    platform::PreferenceStore store(folder);
    store.SetInt("SceneSaved", 10);
    platform::PreferenceStore::SetCurrent(&store);

    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<platform::Engine>();
        engine->GetClock().UseFixedStep(kStep);
        std::string error;
        platform::SceneLoader loader(resources);
        if (!loader.LoadSceneInto("Game", engine->GetScene(), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        for (int i = 0; i < kDepartureFrame; ++i) engine->Step(kStep);
        state.ResumeTiming();
        for (int i = 0; i < kWalkFrames; ++i) engine->Step(kStep);
        state.PauseTiming();
        platform::SceneObject* boat = engine->GetScene().FindByName("Orange Boat");
        auto* block = boat ? boat->GetComponent<dockyard::ItemMover>() : nullptr;
        if (!block || block->guestCount != 1 || !block->IsBusy) {
            state.SkipWithError("no passenger was travelling");
            break;
        }
        engine->GetScene().Clear();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWalkFrames);
    platform::PreferenceStore::SetCurrent(nullptr);
    platform::Resources::SetCurrent(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GameFrameWhilePassengersTravel)->Unit(benchmark::kMicrosecond);

}  // namespace
