/*
 * Ties a 2D collider to its engine's PhysicsWorld and works out its object's placement in the
 * plane. Enabling adds it and disabling or destruction removes it; the world sets and clears
 * world_, which the other calls test. Refresh only marks the shape, which the world rebuilds
 * before its next answer.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

Collider2D::Collider2D() : sequence_(PhysicsWorld::NextSequence()) {}

Collider2D::~Collider2D() {
    // The world holds a raw pointer to this collider, which would dangle if it stayed listed.
    if (world_) world_->Remove(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    Refresh();
}

Bounds2D Collider2D::GetBounds() const {
    ColliderShape2D shape;
    if (BuildShape(shape)) return shape.GetBounds();
    // Without a shape the bounds shrink to the object's position, offset left out.
    const Vec3 p = Object().Position();
    return {{p.x, p.y}, {p.x, p.y}};
}

void Collider2D::Refresh() {
    if (world_) world_->Reindex(*this);
}

void Collider2D::OnEnable() {
    // Without a scene or engine world_ stays null, so Refresh and OnDisable do nothing.
    if (PhysicsWorld* world = PhysicsWorld::Of(Object())) world->Add(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->Remove(*this);
}

Collider2D::Frame Collider2D::PlaneFrame() const {
    // World position, rotation and scale from one walk up the hierarchy, each formed as the
    // object's own accessors form it.
    const SceneObject& o = Object();
    Vec3 position = o.LocalPosition();
    Quat rotation = o.LocalRotation();
    Vec3 s = o.LocalScale();
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
        const Quat q = p->LocalRotation();
        const Vec3 scale = p->LocalScale();
        // Scale, turn, then move: (1, 0) under a parent at (5, 0), scaled by 2 and turned 90
        // degrees about Z, gives (5, 2).
        position = q * Scale(scale, position) + p->LocalPosition();
        rotation = q * rotation;
        s = Scale(scale, s);
    }
    Frame f;
    // An unrotated object (most of a 2D scene) keeps the world's axes.
    if (!(rotation == Quat::Identity())) {
        const Vec3 right = rotation * Vec3::Right();
        const float len = std::sqrt(right.x * right.x + right.y * right.y);
        // A tilt out of the plane shortens the projected axis, hence the division; an axis
        // pointing along Z keeps the default (1, 0).
        if (len > 1e-6f) f.axisX = {right.x / len, right.y / len};
    }
    f.axisY = {-f.axisX.y, f.axisX.x};
    f.scale = {s.x, s.y};
    f.center =
        Vec2{position.x, position.y} + f.axisX * (offset_.x * s.x) + f.axisY * (offset_.y * s.y);
    return f;
}

void Collider2D::Describe(ClassBuilder<Collider2D>& c) {
    c.Field("isTrigger", &Collider2D::isTrigger);
    c.Field("offset", &Collider2D::offset_);
}

}  // namespace platform
