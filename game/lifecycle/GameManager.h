// Holds the game status, starts play, declares the level won or lost, switches the panels
// that go with it and reports the level's start, completion and failure.
#pragma once

#include "game/base/GameStatus.h"
#include "game/base/Manager.h"
#include "platform/core/Action.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

class GameManager : public Manager<GameManager> {
public:
    platform::Action<> OnGameStart;
    platform::Action<> OnGameFail;
    platform::Action<> OnGameWin;
    // Play was asked for on a level that could not be loaded; nothing started.
    platform::Action<> OnLevelRefused;
    dockyard::GameStatus GameStatus = dockyard::GameStatus::Null;

    bool IsPlaying() const { return GameStatus == dockyard::GameStatus::Playing; }
    void Play();
    void Win();
    void Fail();
    void NextButtonClicked();
    void TryAgainButtonClicked();

    // True while the preference "first" reads 0 (missing counts as 0).
    bool IsFirstLogin() const;
    void SetIsFirstLogin(bool first);
    // The scene object tagged "Player", cached while it lives.
    platform::Ref<platform::SceneObject> Player();

    static void Describe(platform::ClassBuilder<GameManager>& c);

protected:
    void Start() override;

private:
    void SetStatus(dockyard::GameStatus status);
    // Play has started: the first launch's menu stage is over.
    void EndMenuLesson();

    bool PlayModeInStart = false;
    platform::Ref<platform::SceneObject> _player;
};

}  // namespace dockyard
