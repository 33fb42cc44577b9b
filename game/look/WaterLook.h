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
    std::vector<Crest> crests;
    float sway = 0.18f;  // world units
    float speed = 0.7f;  // radians per second

protected:
    void LateUpdate() override;
};

}  // namespace dockyard
