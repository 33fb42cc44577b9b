#include "game/lifecycle/GameManager.h"

#include <string>

#include "game/lifecycle/SceneManagement.h"
#include "game/services/AudioManager.h"
#include "game/services/UIManager.h"
#include "game/services/WinCelebration.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/core/TweenSystem.h"
#include "platform/data/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/LevelEvents.h"
#include "platform/services/Services.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {
namespace {

std::string LevelEventName(int n) {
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

void GameManager::SetStatus(dockyard::GameStatus status) {
    const bool changed = status != GameStatus;
    GameStatus = status;
    if (changed) platform::Trace::Event("status", {{"value", GameStatusName(status)}});
}

void GameManager::Play() {
    SetStatus(dockyard::GameStatus::Playing);
    UIManager::Instance()->MenuActivate(false);
    UIManager::Instance()->GameActivate(true);
    OnGameStart.Invoke();
    const int n = SceneManagement::loadLastIndex();
    // The first lesson is made for level 1's board. A player whose store has progress but no
    // tutorial keys (a store from before the lesson) is past it: the hand would point at
    // boats of another level.
    if (n != 1 && TutorialManager::Instance.Live() &&
        !TutorialManager::Instance->AllTutorialsCompleted())
        TutorialManager::Instance->StageCompleted(0, 0);
    platform::Services::LevelEvents().LevelStarted(n);
    platform::Services::Analytics().ProgressionEvent(platform::ProgressionStatus::Start,
                                                     LevelEventName(n));
}

void GameManager::Win() {
    if (GameStatus == dockyard::GameStatus::Win || GameStatus == dockyard::GameStatus::GameOver)
        return;
    SetStatus(dockyard::GameStatus::Win);
    // The panel itself waits for the last passenger to land in its seat.
    WinCelebration::ShowWinPanel();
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
    platform::PreferenceStore::SetCurrentInt("first", first ? 0 : 1);
}

platform::Ref<platform::SceneObject> GameManager::Player() {
    if (_player) return _player;
    _player = platform::Ref<platform::SceneObject>(
        platform::Engine::Current().GetScene().FindWithTag("Player"));
    return _player;
}

}  // namespace dockyard
