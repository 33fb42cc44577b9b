#include "game/lifecycle/FirstSceneLoad.h"

#include "platform/Engine.h"
#include "platform/SceneLoader.h"

namespace dockyard {

void FirstSceneLoad::Start() {
    platform::RequestSceneByName(platform::Engine::Current(), "Game");
}

}  // namespace dockyard
