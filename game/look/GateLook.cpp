/*
 * Copies the gate's open flag to its marker every frame and makes the shown marker pulse.
 */
#include "game/look/GateLook.h"

#include <cmath>

#include "game/board/Item.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

void GateLook::LateUpdate() {
    const Item* gate = tile.Get();
    platform::SceneObject* mark = marker.Get();
    if (!gate || !mark) return;
    const bool open = gate->isDoorOpen;
    if (mark->ActiveSelf() != open) mark->SetActive(open);
    if (!open) return;
    const double t = platform::Engine::Current().GetClock().Time();
    // A size of 0.5 swings between 0.44 and 0.56, about once every 1.26 s.
    const float k = size * (1 + 0.12f * static_cast<float>(std::sin(t * 5.0)));
    mark->SetLocalScale({k, 1, k});
}

}  // namespace dockyard
