/*
 * Supplies a capsule's radius, height and axis to the shared builder in Collider. The setter
 * refuses a bad axis, but a described field can be filled without it, so the axis is also checked
 * when the collider joins the world.
 */
#include "platform/physics/CapsuleCollider.h"

#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Refresh();
}

// Returns before Refresh on a bad value, so neither the field nor the indexed shape changes.
void CapsuleCollider::SetDirection(int direction) {
    if (direction < 0 || direction > 2) {
        Log::Error("CapsuleCollider.SetDirection: " + std::to_string(direction) +
                       " is not an axis (0 X, 1 Y, 2 Z); the axis stays " +
                       std::to_string(direction_),
                   &Object());
        return;
    }
    direction_ = direction;
    Refresh();
}

bool CapsuleCollider::BuildShape(ColliderShape& out) const {
    BuildCapsule(Object(), center_, radius_, height_, direction_, out);
    return true;
}

// Only reports: direction_ keeps its bad value, and BuildCapsule makes the switch to Y on each
// build.
void CapsuleCollider::CheckFields() const {
    if (direction_ < 0 || direction_ > 2)
        Log::Error("CapsuleCollider: direction " + std::to_string(direction_) +
                       " is not an axis (0 X, 1 Y, 2 Z); Y is used",
                   &Object());
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    c.Field("radius", &CapsuleCollider::radius_);
    c.Field("height", &CapsuleCollider::height_);
    c.Field("direction", &CapsuleCollider::direction_);
}

}  // namespace platform
