// Gentle waves on the open water: crests that sway and drift slowly, each on its own phase,
// kept to the sea around the board. The sway is drawn, not played: the draw pass asks where
// each crest shows at the clock's time, and the crest objects stay at home.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/ChildMotion.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class WaterLook : public platform::ChildMotion {
public:
    struct Crest {
        platform::Ref<platform::SceneObject> object;  // a child of this component's object
        platform::Vec3 home;
        float phase = 0;
    };
    // The sway repeats every 20 pi of angle (sin a, sin 2a, sin 1.3a); phases and the clock
    // are folded into one period, so a long session keeps the angles small and sin exact.
    static constexpr double kPeriod = 20 * 3.14159265358979323846;
    std::vector<Crest> crests;
    float sway = 0.18f;  // world units
    float speed = 0.7f;  // radians per second

    bool DrawnPlacement(const platform::SceneObject& child, std::size_t index, double time,
                        platform::Vec3& position, platform::Vec3& scale) const override;

private:
    struct Turn {
        float s = 0, c = 1;
    };
    // Sine and cosine of each crest's phase, of twice it and of 1.3 times it.
    struct PhaseTurns {
        Turn one, two, swell;
    };
    void Prepare(double time) const;

    // Worked out at the first draw of a clock time, for every crest of that draw.
    mutable std::vector<PhaseTurns> phaseTurns_;
    mutable double preparedTime_ = -1;
    mutable PhaseTurns clockTurns_;
};

}  // namespace dockyard
