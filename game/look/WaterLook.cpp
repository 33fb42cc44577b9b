/*
 * Places each live crest from its home and the clock alone, so offsets never accumulate from frame
 * to frame.
 */
#include "game/look/WaterLook.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

void WaterLook::LateUpdate() {
    const float t = static_cast<float>(platform::Engine::Current().GetClock().Time());
    for (const Crest& c : crests) {
        platform::SceneObject* o = c.object.Get();
        if (!o) continue;
        const float a = t * speed + c.phase;
        // Z swings twice as fast at half the reach, tracing a figure of eight around home.
        o->SetLocalPosition(c.home +
                            platform::Vec3{sway * std::sin(a), 0, 0.5f * sway * std::sin(2 * a)});
        const float k = 0.6f + 0.12f * std::sin(a * 1.3f + 1);
        o->SetLocalScale({k, 1, k});
    }
}

}  // namespace dockyard
