/*
 * Turns a local centre and radius into the world-space shape for collision tests; a radius set
 * through code is checked before the collider refreshes.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    CheckFields();
    Refresh();
}

bool SphereCollider::BuildShape(ColliderShape& out) const {
    const SceneObject& o = Object();
    const Vec3 s = o.LossyScale();
    // Under scale (1, -3, 2) the factor is 3, so radius 0.5 becomes 1.5.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    out.kind = ColliderShape::Kind::Capsule;
    out.center = o.TransformPoint(center_);
    // A capsule whose two ends coincide is a sphere.
    out.a = out.b = out.center;
    out.radius = std::fabs(radius_) * scale;
    return true;
}

void SphereCollider::CheckFields() const {
    // Only reports: radius_ keeps its sign, and BuildShape takes the absolute value.
    if (radius_ < 0)
        Log::Error("SphereCollider: radius " + std::to_string(radius_) +
                       " is negative; its absolute value is used",
                   &Object());
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    c.Field("radius", &SphereCollider::radius_);
}

}  // namespace platform
