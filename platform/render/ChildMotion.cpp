#include "platform/render/ChildMotion.h"

namespace platform {

bool ChildMotion::DrawnPlacement(const SceneObject& /*child*/, std::size_t /*index*/,
                                 double /*time*/, Vec3& /*position*/, Vec3& /*scale*/) const {
    return false;
}

}  // namespace platform
