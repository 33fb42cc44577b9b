#include "BenchGameScene.h"

#include <stdlib.h>

#include "game/Registration.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/live/LevelModel.h"
#include "game/live/LivePosition.h"
#include "platform/Registration.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "platform/services/Services.h"
#include "tutorial/Registration.h"

namespace fs = std::filesystem;

BenchGameScene::BenchGameScene(int warmFrames,
                               const std::function<void(platform::PreferenceStore&)>& prefs) {
    platform::Log::SetStderr(false);
    std::string pattern = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    platform::RegisterEngineComponents();
    dockyard::RegisterGameComponents();
    dockyard::RegisterTutorialComponents();
    platform::Services::Reset();
    store_ = std::make_unique<platform::PreferenceStore>(folder_ / "prefs");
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
    engine_.reset();
    platform::Resources::SetCurrent(nullptr);
    platform::PreferenceStore::SetCurrent(nullptr);
    platform::Services::Reset();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    platform::Log::SetStderr(true);
}

std::vector<dockyard::solver::PuzzleModel> ShippedLevels(std::string& error) {
    platform::Audio::SetRecording(false);
    platform::Haptics::SetRecording(false);
    std::vector<dockyard::solver::PuzzleModel> levels;
    for (int n = 1, last = 1; n <= last; ++n) {
        BenchGameScene game(0, [n](platform::PreferenceStore& s) { s.SetInt("SceneSaved", n); });
        if (dockyard::SceneManagement* s = dockyard::SceneManagement::Instance().Get())
            last = s->LevelCount();
        for (int f = 0; game.Loaded() && f < 60 && !dockyard::solver::LevelInitialised(); ++f)
            game.Engine().Step(BenchGameScene::kStep);
        const dockyard::solver::LivePosition live = dockyard::solver::ReadLivePosition();
        if (!game.Loaded() || !live.Ok()) {
            error = "level " + std::to_string(n) + " did not load";
            return {};
        }
        levels.push_back(live.model);
    }
    return levels;
}
