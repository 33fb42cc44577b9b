#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Bounds ColliderShape::GetBounds() const {
    if (kind == Kind::Box) {
        Vec3 e;
        for (int i = 0; i < 3; ++i) {
            const Vec3 extent = axis[i] * (i == 0 ? half.x : i == 1 ? half.y : half.z);
            e += Vec3{std::fabs(extent.x), std::fabs(extent.y), std::fabs(extent.z)};
        }
        return {center - e, center + e};
    }
    const Vec3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const Vec3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    const Vec3 r{radius, radius, radius};
    return {lo - r, hi + r};
}

Collider::Collider() : sequence_(PhysicsWorld::NextSequence()) {}

Collider::~Collider() {
    if (world_) world_->Remove(*this);
}

void Collider::SetCenter(Vec3 center) {
    center_ = center;
    Refresh();
}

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
    const float across = std::max(scale[(direction + 1) % 3], scale[(direction + 2) % 3]);
    const Vec3 localAxis = direction == 0   ? Vec3::Right()
                           : direction == 1 ? Vec3::Up()
                                            : Vec3::Forward();
    const Vec3 axis = (object.Rotation() * localAxis).Normalized();
    const float r = std::fabs(radius) * across;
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
