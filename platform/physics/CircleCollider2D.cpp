/*
 * Builds the world-space circle from the radius and the base class's plane frame, and marks the
 * indexed shape stale when the radius changes.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"

namespace platform {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

bool CircleCollider2D::BuildShape(ColliderShape2D& out) const {
    const Frame f = PlaneFrame();
    out.kind = ColliderShape2D::Kind::Circle;
    out.center = f.center;
    // A circle cannot become an ellipse, so one factor serves both axes: radius 0.5 at scale (2,
    // -3) gives 1.5.
    out.radius = std::fabs(radius_) * std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
    return true;
}

void CircleCollider2D::Describe(ClassBuilder<CircleCollider2D>& c) {
    c.Field("radius", &CircleCollider2D::radius_);
}

}  // namespace platform
