// Gentle waves on the open water: crests that sway and drift slowly, each on its own phase,
// kept to the sea around the board.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class WaterLook : public platform::Component {
public:
    struct Crest {
        platform::Ref<platform::SceneObject> object;
        platform::Vec3 home;
        float phase = 0;
    };
    // The sway repeats every 20 pi of angle (sin a, sin 2a, sin 1.3a); phases and the clock
    // are folded into one period, so a long session keeps the angles small and sin exact.
    static constexpr double kPeriod = 20 * 3.14159265358979323846;
    std::vector<Crest> crests;
    float sway = 0.18f;  // world units
    float speed = 0.7f;  // radians per second

protected:
    void LateUpdate() override;

private:
    // Sine and cosine of each crest's phase, of twice it and of 1.3 times it.
    struct PhaseTurns {
        float sin1, cos1, sin2, cos2, sin13, cos13;
    };
    std::vector<PhaseTurns> phaseTurns_;
};

}  // namespace dockyard
