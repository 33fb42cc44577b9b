/*
 * Ends the running attempt and restarts the level's scene when the button is pressed. Restart
 * checks that the game is playing and that no boat is in hand, and a refusal goes through Refuse
 * to the trace and to the panel line, which Update then counts down.
 */
#include "game/recover/LevelRestart.h"

#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace dockyard {

void LevelRestart::Describe(platform::ClassBuilder<LevelRestart>& c) {
    c.Field("MessageText", &LevelRestart::MessageText)
        .Field("MessageSeconds", &LevelRestart::MessageSeconds)
        .Field("SharedLine", &LevelRestart::SharedLine);
    c.Operation("Restart", &LevelRestart::Restart);
}

void LevelRestart::Update() {
    line.Step(MessageText.Get(), SharedLine.Get(),
              platform::Engine::Current().GetClock().DeltaTime());
}

void LevelRestart::Refuse(const std::string& reason, const std::string& message) {
    platform::Trace::Event("restart", {{"result", "refused"}, {"reason", reason}});
    line.Say(MessageText.Get(), SharedLine.Get(), message, MessageSeconds);
}

void LevelRestart::Restart() {
    GameManager* game = GameManager::Instance().Get();
    SceneManagement* scenes = SceneManagement::Instance().Get();
    // scenes is tested here too, so that the attempt is not reported as ended when there is
    // nothing to restart the scene with.
    if (!game || !game->IsPlaying() || !scenes) return Refuse("not playing", "No restart now");
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    // Every boat is checked; without a current level there is none to hold and the restart goes
    // on.
    if (level)
        for (const platform::Ref<ItemMover>& b : level->LevelBuckets)
            if (b && (b->IsHeld() || b->IsSelected()))
                return Refuse("held", "Let go of the boat first");
    platform::Trace::Event("restart", {{"result", "done"}, {"level", scenes->PlayedCounter()}});
    // The attempt ends unfinished: reported as the retry reports a loss.
    game->TryAgainButtonClicked();
    scenes->RestartScene();
}

}  // namespace dockyard
