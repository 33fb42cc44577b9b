/*
 * Builds a complete game scene for a benchmark and takes it down again. The constructor registers
 * components, makes the preference store and resources current, then loads the scene and steps it;
 * the destructor undoes this in an order that lets the engine go first.
 */
#include "BenchGameScene.h"

#include <stdlib.h>

#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/services/Services.h"
#include "tutorial/Registration.h"

namespace fs = std::filesystem;

BenchGameScene::BenchGameScene(int warmFrames,
                               const std::function<void(platform::PreferenceStore&)>& prefs) {
    platform::Log::SetStderr(false);
    std::string pattern = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name.
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    platform::RegisterEngineComponents();
    dockyard::RegisterGameComponents();
    dockyard::RegisterTutorialComponents();
    platform::Services::Reset();
    store_ = std::make_unique<platform::PreferenceStore>(folder_ / "prefs");
    // Filled before the scene loads, so its components can find these values from their first
    // frame.
    if (prefs) prefs(*store_);
    platform::PreferenceStore::SetCurrent(store_.get());
    resources_ = std::make_unique<platform::Resources>(DOCKYARD_ASSETS_DIR);
    platform::Resources::SetCurrent(resources_.get());
    engine_ = std::make_unique<platform::Engine>();
    engine_->GetClock().UseFixedStep(kStep);
    loaded_ = platform::SceneLoader(*resources_).LoadSceneInto("Game", engine_->GetScene(), error_);
    for (int i = 0; i < warmFrames; ++i) engine_->Step(kStep);
}

BenchGameScene::~BenchGameScene() {
    // The engine is destroyed while the resources and store are still current, since its
    // components may use them.
    engine_.reset();
    platform::Resources::SetCurrent(nullptr);
    platform::PreferenceStore::SetCurrent(nullptr);
    platform::Services::Reset();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    platform::Log::SetStderr(true);
}
