/*
 * Asks the running engine for the scene named "Game" on start.
 */
#include "game/lifecycle/FirstSceneLoad.h"

#include "platform/core/Engine.h"
#include "platform/data/SceneLoader.h"

namespace dockyard {

void FirstSceneLoad::Start() {
    platform::RequestSceneByName(platform::Engine::Current(), "Game");
}

}  // namespace dockyard
