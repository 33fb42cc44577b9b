#include "game/look/WaterLook.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace dockyard {

namespace {
// sin(a + b) from the sine and cosine of each.
float SinOfSum(float sa, float ca, float sb, float cb) {
    return sa * cb + ca * sb;
}
}  // namespace

void WaterLook::Prepare(double time) const {
    auto turn = [](double angle) -> Turn {
        return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
    };
    if (phaseTurns_.size() != crests.size()) {
        phaseTurns_.clear();
        for (const Crest& c : crests)
            phaseTurns_.push_back({turn(c.phase), turn(2.0 * c.phase), turn(1.3 * c.phase)});
        preparedTime_ = -1;
    }
    if (time == preparedTime_) return;
    preparedTime_ = time;
    const double base = std::fmod(time * speed, kPeriod);
    clockTurns_ = {turn(base), turn(2 * base), turn(1.3 * base + 1)};
}

bool WaterLook::DrawnPlacement(const platform::SceneObject& child, std::size_t index, double time,
                               platform::Vec3& position, platform::Vec3& scale) const {
    // The crests are the object's children in their order; anything else stands as it is.
    std::size_t i = index;
    if (i >= crests.size() || crests[i].object.Get() != &child) {
        for (i = 0; i < crests.size() && crests[i].object.Get() != &child; ++i) {
        }
        if (i == crests.size()) return false;
    }
    // Each crest's angle is the clock's plus its own phase, so its sines follow from the
    // clock's, worked out once a draw, and the phase's, worked out once: no sine per crest.
    Prepare(time);
    const PhaseTurns& p = phaseTurns_[i];
    const PhaseTurns& t = clockTurns_;
    const float sinA = SinOfSum(t.one.s, t.one.c, p.one.s, p.one.c);
    const float sin2A = SinOfSum(t.two.s, t.two.c, p.two.s, p.two.c);
    const float sinSwell = SinOfSum(t.swell.s, t.swell.c, p.swell.s, p.swell.c);
    position = crests[i].home + platform::Vec3{sway * sinA, 0, 0.5f * sway * sin2A};
    const float k = 0.6f + 0.12f * sinSwell;
    scale = {k, 1, k};
    return true;
}

}  // namespace dockyard
