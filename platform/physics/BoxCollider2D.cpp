/*
 * Builds the world-space 2D box from the size and the plane frame of the base class, which already
 * includes the offset.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/ClassRegistry.h"

namespace platform {

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    Refresh();
}

bool BoxCollider2D::BuildShape(ColliderShape2D& out) const {
    const Frame f = PlaneFrame();
    out.kind = ColliderShape2D::Kind::Box;
    out.center = f.center;
    out.axisX = f.axisX;
    out.axisY = f.axisY;
    // The absolute value keeps a mirrored object's box valid: width 4 at x scale -0.5 gives a half
    // width of 1.
    out.half = {std::fabs(size_.x * f.scale.x) * 0.5f, std::fabs(size_.y * f.scale.y) * 0.5f};
    return true;
}

void BoxCollider2D::Describe(ClassBuilder<BoxCollider2D>& c) {
    c.Field("size", &BoxCollider2D::size_);
}

}  // namespace platform
