#include "game/lifecycle/SceneManagement.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "game/base/ProgressKeys.h"
#include "game/lifecycle/LevelRules.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {
namespace {

constexpr const char* kCounterKey = "SceneSaved";
// A configuration fault is told once per run, not per reload; a runtime part, so that a fresh
// runtime is a fresh run.
struct RunReports {
    bool maxLevelReported = false;
};
// The next or retry control's reload plays at once; a runtime part, so a fresh run (a new
// launch of the program) shows the menu again.
struct Reload {
    bool playAtOnce = false;
    // The level the next load plays outside the counter (path empty: the counter's).
    std::string path, label, starsKey;
};
// A level reached before, played again from the level map; 0 when none. A runtime part: a
// new launch plays the counter's level.
struct Replay {
    int level = 0;
};

// Returns a reference, so callers both test and set the flag through this one function.
bool& MaxLevelReported() {
    return platform::Runtime::Part<RunReports>().maxLevelReported;
}

}  // namespace

void SceneManagement::Describe(platform::ClassBuilder<SceneManagement>& c) {
    c.Field("MaxLevel", &SceneManagement::MaxLevel);
    c.Operation("LoadNextScene", &SceneManagement::LoadNextScene)
        .Operation("RestartScene", &SceneManagement::RestartScene)
        .Operation("PlayLevel", &SceneManagement::PlayLevel);
}

int SceneManagement::loadLastIndex() {
    return platform::PreferenceStore::GetCurrentInt(kCounterKey, 1);
}

void SceneManagement::save() {
    int& replay = platform::Runtime::Part<Replay>().level;
    if (replay > 0) {
        // The counter marks how far the player got; a replay moves on to the next level
        // until it meets the counter's own level, then plays on from the counter.
        const SceneManagement* scenes = Instance().Get();
        const int count = scenes ? scenes->LevelCount() : 0;
        const int counter = loadLastIndex();
        const int next = replay + 1;
        const bool carriesOn = next <= count && next != (scenes ? scenes->CounterLevel() : 0) &&
                               (counter > count || next < counter);
        replay = carriesOn ? next : 0;
        return;
    }
    platform::PreferenceStore::SetCurrentInt(kCounterKey, loadLastIndex() + 1);
}

int SceneManagement::ReplayedLevel() {
    return platform::Runtime::Part<Replay>().level;
}

int SceneManagement::CounterLevel() const {
    const int saved = platform::PreferenceStore::GetCurrentInt(kCounterKey, 0);
    // Below MaxLevel the counter itself is the level; read it as loadLastIndex does.
    return saved > MaxLevel || MaxLevel <= 0 ? LevelNumberFor(saved, MaxLevel) : loadLastIndex();
}

int SceneManagement::LevelNumberFor(int saved, int maxLevel) {
    if (maxLevel <= 0) {
        // A remainder by zero is undefined; no value of 0 or below names authored levels.
        if (!MaxLevelReported()) {
            MaxLevelReported() = true;
            platform::Log::Error("SceneManagement: MaxLevel is " + std::to_string(maxLevel) +
                                 ", it must be 1 or more; playing level 1");
        }
        return 1;
    }
    if (saved > maxLevel) {
        // Past the end the remainder picks a level from 2 up: with maxLevel 10, counter 11 gives
        // 2, 19 gives 10 and 20 gives 2. Level 1 does not come round again.
        int r = saved % maxLevel;
        return r == 0 ? 2 : r + 1;
    }
    return saved == 0 ? 1 : saved;
}

void SceneManagement::ResetRunReports() {
    MaxLevelReported() = false;
}

void SceneManagement::OnCreate() {
    Manager<SceneManagement>::OnCreate();
    playedCounter = loadLastIndex();
    Reload& reload = platform::Runtime::Part<Reload>();
    outside = {std::exchange(reload.path, {}), std::exchange(reload.label, {}),
               std::exchange(reload.starsKey, {})};
    int& replay = platform::Runtime::Part<Replay>().level;
    if (replay > MaxLevel || OutsideCounter()) replay = 0;
    const int n = replay > 0 ? replay : CounterLevel();
    played = n;
    const std::string path =
        OutsideCounter() ? outside.path : "LevelData/Level " + std::to_string(n);
    levelFile = "Resources/" + path + ".json";
    platform::SceneObject* prototype = nullptr;
    const std::string problem = LevelProblem(path, &prototype);
    if (!prototype) {
        const std::string title = OutsideCounter() && !outside.label.empty()
                                      ? outside.label
                                      : "Level " + std::to_string(n);
        refusal = title + " could not be loaded (" + problem + ")";
        // Said once: the board and the loop stay quiet about the level that is not there, and a
        // headless run ends with this line and fails.
        platform::Log::Error("SceneManagement: " + refusal);
        platform::LoadFailures::Record(refusal);
        platform::Trace::Event("level_refused", {{"level", n}, {"file", levelFile}});
        return;  // the scene stays usable, without a level
    }
    level = platform::Ref<platform::SceneObject>(&Object().GetScene()->Instantiate(*prototype));
}

std::string SceneManagement::LevelProblem(const std::string& path,
                                          platform::SceneObject** prototype) {
    if (prototype) *prototype = nullptr;
    const std::string file = "Resources/" + path + ".json";
    platform::Resources* resources = platform::Resources::Current();
    if (!resources) return file + ": there is no assets folder to load it from";
    std::string error;
    if (!resources->HasTemplate(path)) {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(resources->Root() / (file), ec);
        if (!std::filesystem::exists(status)) return file + ": the file is missing";
    }
    platform::SceneObject* root = resources->LoadTemplate(path, error);
    if (!root) {
        // The loader names the file from the assets folder's own name ("assets/Resources/...");
        // the file as every other reason names it reads the same on any machine.
        const std::size_t at = error.find(file);
        if (at != std::string::npos && error.find(' ') > at) error.erase(0, at);
        return error;
    }
    const std::vector<std::string> problems = AuthoredLevelProblems(*root);
    if (!problems.empty()) {
        std::string text = file + ": ";
        for (std::size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
        return text;
    }
    if (prototype) *prototype = root;
    return {};
}

std::string SceneManagement::LevelFilePrefix() {
    const SceneManagement* scenes = Instance().Get();
    return scenes && !scenes->levelFile.empty() ? scenes->levelFile + ": " : std::string();
}

bool SceneManagement::SkipLevel() {
    Reload& reload = platform::Runtime::Part<Reload>();
    int& replay = platform::Runtime::Part<Replay>().level;
    if (OutsideCounter()) {
        // As the next control after such a level: the counter's own level.
        reload.playAtOnce = true;
        platform::RequestSceneByName(platform::Engine::Current(), "Game");
        return true;
    }
    if (replay > 0) {
        // A replay goes on through the levels before the counter's, as Next does, past those
        // that cannot be played; it ends at the counter's own level.
        do save();
        while (replay > 0 && !LevelProblem("LevelData/Level " + std::to_string(replay)).empty());
        reload.playAtOnce = true;
        platform::RequestSceneByName(platform::Engine::Current(), "Game");
        return true;
    }
    // The counter moves on by as many levels as it must; every level is met within MaxLevel
    // steps, the loop past the last one included.
    const int counter = loadLastIndex();
    for (int step = 1; step <= MaxLevel; ++step) {
        const int n = LevelNumberFor(counter + step, MaxLevel);
        const std::string problem = LevelProblem("LevelData/Level " + std::to_string(n));
        if (!problem.empty()) {
            platform::Log::Info("SceneManagement: skipping level " + std::to_string(n) + ": " +
                                problem);
            continue;
        }
        platform::PreferenceStore::SetCurrentInt(kCounterKey, counter + step);
        winStored = true;  // nothing more to store for this scene
        reload.playAtOnce = true;
        platform::Trace::Event("level_skipped", {{"from", played}, {"to", n}});
        platform::RequestSceneByName(platform::Engine::Current(), "Game");
        return true;
    }
    return false;
}

void SceneManagement::Start() {
    // A returning player (progress in the store, as from before the first-launch lesson) is
    // past the lesson's every stage: the menu's mask must not hold them at Play either.
    TutorialManager* tutorials = TutorialManager::Instance.Get();
    if (tutorials && !refusal.empty()) {
        // No lesson points at a board that is not there; its progress waits for a level that
        // loads.
        tutorials->Object().SetActive(false);
        return;
    }
    if (!tutorials || tutorials->AllTutorialsCompleted()) return;
    bool progress = platform::PreferenceStore::GetCurrentInt(kCounterKey, 0) > 1;
    for (int n = 1; n <= MaxLevel && !progress; ++n)
        progress = platform::PreferenceStore::GetCurrentInt(StarsKey(n), 0) > 0;
    if (progress) tutorials->SkipAllTutorials();
}

void SceneManagement::PlayLevel(int n) {
    if (n < 1 || n > MaxLevel) {
        platform::Log::Error("SceneManagement: there is no level " + std::to_string(n) +
                             " to play; the levels are 1 to " + std::to_string(MaxLevel));
        return;
    }
    // The counter's own level is played as Play plays it, not as a replay.
    platform::Runtime::Part<Replay>().level = n == CounterLevel() ? 0 : n;
    platform::Runtime::Part<Reload>().playAtOnce = true;
    platform::RequestSceneByName(platform::Engine::Current(), "Game");
}

void SceneManagement::StoreWin() {
    if (winStored) return;
    winStored = true;
    // What the next control would store: the counter plus one, or a replay moved on; a level
    // outside the counter moves neither.
    if (!OutsideCounter()) save();
}

void SceneManagement::LoadNextScene() {
    if (!winStored && !OutsideCounter()) save();
    winStored = true;  // a second press in the same scene advances nothing more
    platform::Runtime::Part<Reload>().playAtOnce = true;
    platform::RequestSceneByName(platform::Engine::Current(), "Game");
}

void SceneManagement::RestartScene() {
    Reload& reload = platform::Runtime::Part<Reload>();
    reload.playAtOnce = true;
    if (OutsideCounter()) {
        reload.path = outside.path;
        reload.label = outside.label;
        reload.starsKey = outside.starsKey;
    }
    platform::RequestSceneByName(platform::Engine::Current(), "Game");
}

void SceneManagement::PlayOutsideCounter(std::string path, std::string label,
                                         std::string starsKey) {
    Reload& reload = platform::Runtime::Part<Reload>();
    reload.playAtOnce = true;
    reload.path = std::move(path);
    reload.label = std::move(label);
    reload.starsKey = std::move(starsKey);
    platform::RequestSceneByName(platform::Engine::Current(), "Game");
}

bool SceneManagement::TakePlayAtOnce() {
    return std::exchange(platform::Runtime::Part<Reload>().playAtOnce, false);
}

}  // namespace dockyard
