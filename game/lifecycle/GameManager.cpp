#include "game/lifecycle/GameManager.h"

#include <cstddef>
#include <string>
#include <vector>

#include "game/base/FirstLaunch.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/services/AudioManager.h"
#include "game/services/UIManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/core/TweenSystem.h"
#include "platform/data/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/LevelEvents.h"
#include "platform/services/Services.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"

namespace dockyard {
namespace {

std::string LevelEventName(int n) {
    // Callers pass the stored counter, not the resource number, so counter 12 reports as
    // "Level_12" even after the levels have wrapped.
    return "Level_" + std::to_string(n);
}

}  // namespace

void GameManager::Describe(platform::ClassBuilder<GameManager>& c) {
    c.Field("PlayModeInStart", &GameManager::PlayModeInStart);
    c.Operation("Play", &GameManager::Play)
        .Operation("Win", &GameManager::Win)
        .Operation("Fail", &GameManager::Fail)
        .Operation("NextButtonClicked", &GameManager::NextButtonClicked)
        .Operation("TryAgainButtonClicked", &GameManager::TryAgainButtonClicked);
}

void GameManager::Start() {
    platform::Engine::Current().GetClock().SetTargetFrameRate(300);
    SetStatus(dockyard::GameStatus::Null);
    // Next and Retry reload the scene to play at once, through the same switch.
    if (SceneManagement::TakePlayAtOnce()) PlayModeInStart = true;
    if (PlayModeInStart) Play();
}

void GameManager::EndMenuLesson() {
    TutorialManager* tutorials = TutorialManager::Instance.Get();
    if (!tutorials || tutorials->AllTutorialsCompleted()) return;
    if (tutorials->CurrentTutorialIndex() > 0) {
        tutorials->StageCompleted(first_launch::kTutorial, first_launch::kMenuStage);
        return;
    }
    // A reload that plays at once starts play before the tutorials start. The menu's stage is
    // marked done ahead, found as the manager will find it, so that the tutorial passes
    // straight on to the drag's stage when it starts.
    const std::vector<Tutorial*> found = tutorials->Object().GetComponentsInChildren<Tutorial>();
    if (found.size() <= static_cast<std::size_t>(first_launch::kTutorial)) return;
    const std::vector<TutorialStage*> stages =
        found[first_launch::kTutorial]->Object().GetComponentsInChildren<TutorialStage>();
    if (stages.size() > static_cast<std::size_t>(first_launch::kMenuStage))
        stages[first_launch::kMenuStage]->StageIsCompleted = true;
}

void GameManager::SetStatus(dockyard::GameStatus status) {
    // Compared before the assignment, so a repeated status leaves no trace event; the Null set in
    // Start is such a case while the field still holds its default.
    const bool changed = status != GameStatus;
    GameStatus = status;
    if (changed) platform::Trace::Event("status", {{"value", GameStatusName(status)}});
}

void GameManager::Play() {
    // A level that is not there is neither started nor lost: no countdown, no reports.
    if (const SceneManagement* scenes = SceneManagement::Instance().Get();
        scenes && !scenes->Refusal().empty()) {
        OnLevelRefused.Invoke();
        return;
    }
    SetStatus(dockyard::GameStatus::Playing);
    UIManager::Instance()->MenuActivate(false);
    UIManager::Instance()->GameActivate(true);
    OnGameStart.Invoke();
    const int n = SceneManagement::loadLastIndex();
    EndMenuLesson();
    platform::Services::LevelEvents().LevelStarted(n);
    platform::Services::Analytics().ProgressionEvent(platform::ProgressionStatus::Start,
                                                     LevelEventName(n));
}

void GameManager::Win() {
    if (GameStatus == dockyard::GameStatus::Win || GameStatus == dockyard::GameStatus::GameOver)
        return;
    SetStatus(dockyard::GameStatus::Win);
    // A registered entrance may hold the panel back until the last passenger has landed.
    UIManager::Instance()->ShowWin();
    OnGameWin.Invoke();
    platform::Ref<AudioManager> audio = AudioManager::Instance();
    audio->PlaySound(audio->winSound, 1, 1);
    // Last: what listens to the win reads the counter of the level won.
    if (SceneManagement* scenes = SceneManagement::Instance().Get()) scenes->StoreWin();
}

void GameManager::Fail() {
    if (GameStatus == dockyard::GameStatus::Win || GameStatus == dockyard::GameStatus::GameOver)
        return;
    SetStatus(dockyard::GameStatus::GameOver);
    UIManager::Instance()->LoseActivate(true);
    OnGameFail.Invoke();
    // Analytics hears of the loss at once; LevelEvents hears of it from TryAgainButtonClicked.
    platform::Services::Analytics().ProgressionEvent(
        platform::ProgressionStatus::Fail, LevelEventName(SceneManagement::loadLastIndex()));
}

void GameManager::NextButtonClicked() {
    platform::tween::KillAll();
    // The win has stored the next counter already; the report names the level won.
    SceneManagement* scenes = SceneManagement::Instance().Get();
    const int n = scenes ? scenes->PlayedCounter() : SceneManagement::loadLastIndex();
    platform::Services::LevelEvents().LevelCompleted(n);
    platform::Services::Analytics().ProgressionEvent(platform::ProgressionStatus::Complete,
                                                     LevelEventName(n));
}

void GameManager::TryAgainButtonClicked() {
    platform::Services::LevelEvents().LevelFailed(SceneManagement::loadLastIndex());
}

bool GameManager::IsFirstLogin() const {
    return platform::PreferenceStore::GetCurrentInt("first", 0) == 0;
}

void GameManager::SetIsFirstLogin(bool first) {
    // The stored value is inverted: true writes 0, which reads the same as a missing key, and
    // false writes 1.
    platform::PreferenceStore::SetCurrentInt("first", first ? 0 : 1);
}

platform::Ref<platform::SceneObject> GameManager::Player() {
    // An empty result is not kept as an answer: the next call searches again.
    if (_player) return _player;
    _player = platform::Ref<platform::SceneObject>(
        platform::Engine::Current().GetScene().FindWithTag("Player"));
    return _player;
}

}  // namespace dockyard
