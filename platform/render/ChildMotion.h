// Purely visual motion of an object's children (waves on the water, a shimmer): the draw-list
// pass asks this component where to draw each child at the clock's time, instead of the
// component moving the children every frame. No scene object moves for it, so it costs the
// transforms, the physics refresh and the per-frame passes nothing.
#pragma once

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class SceneObject;

class ChildMotion : public Component {
public:
    // The local position and scale to draw `child` (the object's `index`th child) with at
    // `time` seconds of game time; they start as the child's own. False: drawn where it
    // stands. The child's rotation is its own.
    virtual bool DrawnPlacement(const SceneObject& child, std::size_t index, double time,
                                Vec3& position, Vec3& scale) const;
};

}  // namespace platform
