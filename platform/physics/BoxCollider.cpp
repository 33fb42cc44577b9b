/*
 * Builds the world-space oriented box from the local size, centre and object transform whenever
 * the physics world asks for the shape; a new size only marks the stored shape as stale.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"

namespace platform {

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    Refresh();
}

bool BoxCollider::BuildShape(ColliderShape& out) const {
    const SceneObject& o = Object();
    const Quat q = o.Rotation();
    const Vec3 s = Scale(size_, o.LossyScale());
    out.kind = ColliderShape::Kind::Box;
    out.center = o.TransformPoint(center_);
    out.axis[0] = (q * Vec3::Right()).Normalized();
    out.axis[1] = (q * Vec3::Up()).Normalized();
    out.axis[2] = (q * Vec3::Forward()).Normalized();
    // Half extents must not be negative, so mirrored scales are folded: size 2 at scale -3 gives
    // -6, then 6, then a half of 3.
    out.half = Vec3{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)} * 0.5f;
    return true;
}

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
    c.Field("size", &BoxCollider::size_);
}

}  // namespace platform
