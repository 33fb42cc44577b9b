#include "game/look/WaterLook.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

namespace {
struct Turn {
    float s, c;
};
Turn TurnOf(double angle) {
    return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}
// sin(a + b) from the sine and cosine of each.
float SinOfSum(Turn a, Turn b) {
    return a.s * b.c + a.c * b.s;
}
}  // namespace

void WaterLook::LateUpdate() {
    // Each crest's angle is the clock's plus its own phase, so its sines follow from the
    // clock's, worked out once a frame, and the phase's, worked out once: no sine per crest.
    if (phaseTurns_.size() != crests.size()) {
        phaseTurns_.clear();
        for (const Crest& c : crests) {
            const Turn one = TurnOf(c.phase), two = TurnOf(2.0 * c.phase),
                       swell = TurnOf(1.3 * c.phase);
            phaseTurns_.push_back({one.s, one.c, two.s, two.c, swell.s, swell.c});
        }
    }
    const double base = std::fmod(platform::Engine::Current().GetClock().Time() * speed, kPeriod);
    const Turn one = TurnOf(base), two = TurnOf(2 * base), swell = TurnOf(1.3 * base + 1);
    for (std::size_t i = 0; i < crests.size(); ++i) {
        const Crest& c = crests[i];
        platform::SceneObject* o = c.object.Get();
        if (!o) continue;
        const PhaseTurns& p = phaseTurns_[i];
        const float sinA = SinOfSum(one, {p.sin1, p.cos1});
        const float sin2A = SinOfSum(two, {p.sin2, p.cos2});
        const float sinSwell = SinOfSum(swell, {p.sin13, p.cos13});
        o->SetLocalPosition(c.home + platform::Vec3{sway * sinA, 0, 0.5f * sway * sin2A});
        const float k = 0.6f + 0.12f * sinSwell;
        o->SetLocalScale({k, 1, k});
    }
}

}  // namespace dockyard
