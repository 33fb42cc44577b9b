/*
 * Ties a 3D collider's life to the physics world and holds the capsule maths shared by its
 * subclasses. Enabling adds it to the world, disabling or destruction removes it, and in between
 * changes only mark its shape for rebuilding at the next query or contact step.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Collider::Collider() : sequence_(PhysicsWorld::NextSequence()) {}

// The world clears world_ when it is destroyed first, so either order of destruction works.
Collider::~Collider() {
    if (world_) world_->Remove(*this);
}

void Collider::SetCenter(Vec3 center) {
    center_ = center;
    Refresh();
}

// Builds a fresh shape instead of reading the indexed one, so it reflects changes not yet synced.
// Without a shape it is a single point at the object's position.
Bounds Collider::GetBounds() const {
    ColliderShape shape;
    if (BuildShape(shape)) return shape.GetBounds();
    const Vec3 p = Object().Position();
    return {p, p};
}

void Collider::Refresh() {
    if (world_) world_->Reindex(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(Object())) {
        CheckFields();
        world->Add(*this);
    }
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::BuildCapsule(const SceneObject& object, Vec3 center, float radius, float height,
                            int direction, ColliderShape& out) {
    if (direction < 0 || direction > 2) direction = 1;
    const Vec3 s = object.LossyScale();
    const float scale[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    const float along = scale[direction];
    // The remainders pick the two other axes: for direction 1 they are 2 and 0.
    const float across = std::max(scale[(direction + 1) % 3], scale[(direction + 2) % 3]);
    const Vec3 localAxis = direction == 0   ? Vec3::Right()
                           : direction == 1 ? Vec3::Up()
                                            : Vec3::Forward();
    const Vec3 axis = (object.Rotation() * localAxis).Normalized();
    const float r = std::fabs(radius) * across;
    // The caps come off the scaled half height. Radius 0.5 and height 2 along Y at scale (1, 2, 3)
    // give r = 1.5 and 2 - 1.5 = 0.5; a radius beyond the half height leaves 0, a sphere.
    const float halfSegment = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
    out.kind = ColliderShape::Kind::Capsule;
    out.center = object.TransformPoint(center);
    out.a = out.center - axis * halfSegment;
    out.b = out.center + axis * halfSegment;
    out.radius = r;
}

void Collider::Describe(ClassBuilder<Collider>& c) {
    c.Field("isTrigger", &Collider::isTrigger);
    c.Field("center", &Collider::center_);
}

}  // namespace platform
