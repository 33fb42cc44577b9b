/*
 * Requests the scene named in sceneName through the current engine; without an engine Open does
 * nothing, and an empty name is logged as an error and requests no load.
 */
#include "platform/ui/SceneSwitch.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"

namespace platform {

void SceneSwitch::Describe(ClassBuilder<SceneSwitch>& c) {
    c.Field("sceneName", &SceneSwitch::sceneName).Operation("Open", &SceneSwitch::Open);
}

void SceneSwitch::Open() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    if (sceneName.empty()) {
        Log::Error("SceneSwitch: no sceneName is set", &Object());
        return;
    }
    RequestSceneByName(*engine, sceneName);
}

}  // namespace platform
