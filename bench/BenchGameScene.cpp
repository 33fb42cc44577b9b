/*
 * Runs the real game scene without a window for benchmarks, and picks levels to measure. A scene
 * object points the process-wide preferences and resources at its own and clears them when it
 * goes, so only one may be alive at a time. One function plays each level in just long enough to
 * read its position; another ranks the level files from their JSON alone, with no engine.
 */
#include "BenchGameScene.h"

#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>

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
    // Turned back on by the destructor, so log lines stay off the terminal while the scene lives.
    platform::Log::SetStderr(false);
    std::string pattern = (fs::temp_directory_path() / "dockyard-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the folder's real name afterwards.
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    platform::RegisterEngineComponents();
    dockyard::RegisterGameComponents();
    dockyard::RegisterTutorialComponents();
    platform::Services::Reset();
    store_ = std::make_unique<platform::PreferenceStore>(folder_ / "prefs");
    // The caller's values go in before the scene loads, so that the game already finds them as it
    // starts.
    if (prefs) prefs(*store_);
    platform::PreferenceStore::SetCurrent(store_.get());
    resources_ = std::make_unique<platform::Resources>(DOCKYARD_ASSETS_DIR);
    platform::Resources::SetCurrent(resources_.get());
    engine_ = std::make_unique<platform::Engine>();
    engine_->GetClock().UseFixedStep(kStep);
    // A failed load does not throw; the outcome stays in loaded_ and error_ for the caller to
    // check.
    loaded_ = platform::SceneLoader(*resources_).LoadSceneInto("Game", engine_->GetScene(), error_);
    for (int i = 0; i < warmFrames; ++i) engine_->Step(kStep);
}

BenchGameScene::~BenchGameScene() {
    // The engine goes first, while the current resources and preferences are still set for its
    // teardown. Those pointers are cleared next, because the objects behind them are freed after
    // this body.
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
    // The number of levels is known only once a game runs, so the loop starts with one and each
    // pass updates the end: a count of 3 makes it visit 1, 2 and 3.
    for (int n = 1, last = 1; n <= last; ++n) {
        BenchGameScene game(0, [n](platform::PreferenceStore& s) { s.SetInt("SceneSaved", n); });
        if (dockyard::SceneManagement* s = dockyard::SceneManagement::Instance().Get())
            last = s->LevelCount();
        // Stops as soon as the level is ready; the limit of 60 frames keeps one that never is from
        // looping for ever.
        for (int f = 0; game.Loaded() && f < 60 && !dockyard::solver::LevelInitialised(); ++f)
            game.Engine().Step(BenchGameScene::kStep);
        const dockyard::solver::LivePosition live = dockyard::solver::ReadLivePosition();
        // One bad level gives up the whole list, so a caller gets every level or none.
        if (!game.Loaded() || !live.Ok()) {
            error = "level " + std::to_string(n) + " did not load";
            return {};
        }
        levels.push_back(live.model);
    }
    return levels;
}

namespace {

// Objects in the tree of `node` (a scene file's object) carrying a component of `type`.
int CountWith(const nlohmann::json& node, const std::string& type) {
    int n = 0;
    // Each matching component adds one, so an object carrying two counts twice. A missing list
    // reads as empty.
    for (const auto& c : node.value("components", nlohmann::json::array()))
        if (c.value("type", "") == type) ++n;
    for (const auto& child : node.value("children", nlohmann::json::array()))
        n += CountWith(child, type);
    return n;
}

}  // namespace

int LargestShippedLevel(std::string& error) {
    int best = 0;
    std::pair<int, int> bestSize{-1, -1};  // cells, passengers
    for (int n = 1;; ++n) {
        const fs::path file = fs::path(DOCKYARD_ASSETS_DIR) / "Resources/LevelData" /
                              ("Level " + std::to_string(n) + ".json");
        std::ifstream in(file);
        // The first number without a file ends the search, so levels after a gap are not seen.
        if (!in) break;
        const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
        const nlohmann::json* level =
            root.is_object() && root.contains("root") ? &root["root"] : nullptr;
        // Stays -1 for a file that does not parse or has no usable size, which is reported as an
        // error below.
        int cells = -1;
        if (level)
            for (const auto& c : level->value("components", nlohmann::json::array()))
                if (c.value("type", "") == "LevelProperties") {
                    const auto& size = c["fields"]["GridSize"];
                    if (size.is_array() && size.size() == 2 && size[0].is_number_integer() &&
                        size[1].is_number_integer())
                        cells = size[0].get<int>() * size[1].get<int>();
                }
        if (cells < 0) {
            error = file.string() + ": no LevelProperties with a GridSize of two whole numbers";
            return 0;
        }
        const std::pair<int, int> size{cells, CountWith(*level, "WaterDrop")};
        // Cells decide first and the drop count breaks ties: 48 cells with 10 beat 42 with 30, but
        // lose to 48 with 12. On a full tie the lower level number stays.
        if (size > bestSize) {
            bestSize = size;
            best = n;
        }
    }
    if (best == 0) error = "no level file under " DOCKYARD_ASSETS_DIR "/Resources/LevelData";
    return best;
}
