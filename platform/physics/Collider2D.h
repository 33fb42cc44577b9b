// Base of the 2D colliders, in the X-Y plane: the object's world position (x, y) plus the
// offset, the object's x and y scale, and its rotation about Z. They take part in 2D queries
// and contacts while enabled and active, like the 3D ones.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ShapeGeometry.h"

namespace platform {

template <class T>
class ClassBuilder;
class PhysicsWorld;

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger = false;

    // Offset from the object's position, in its local (scaled, rotated) frame.
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    std::uint32_t Sequence() const { return sequence_; }
    bool InWorld() const { return world_ != nullptr; }
    Bounds2D GetBounds() const;
    bool WorldShape(ColliderShape2D& out) const { return BuildShape(out); }
    // See Collider::Refresh.
    void Refresh();

    static void Describe(ClassBuilder<Collider2D>& c);

protected:
    void OnEnable() final;
    void OnDisable() final;

    virtual bool BuildShape(ColliderShape2D& /*out*/) const { return false; }

    // The object's placement seen in the plane: world centre of `offset`, rotation about Z
    // as unit axes, and the x and y scale.
    struct Frame {
        Vec2 center;
        Vec2 axisX{1, 0}, axisY{0, 1};
        Vec2 scale{1, 1};
    };
    Frame PlaneFrame() const;

    Vec2 offset_;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    std::int32_t proxy_ = -1;
    std::uint32_t sequence_;
};

}  // namespace platform
