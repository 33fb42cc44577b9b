// A capsule along the object's Y axis that moves by a motion vector, sliding along solid
// (non-trigger) colliders instead of passing through them. It is a collider itself, seen by
// queries, and it makes its object a body for contacts.
#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

namespace platform {

// Which sides of the capsule met something during a move.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool Any(CollisionFlags a, CollisionFlags b) {
    return (static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b)) != 0;
}

class CharacterController : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);

    // Moves the object by `motion`, pushed out of solid colliders along their surfaces.
    // Returns the sides that touched something. A controller outside the world (disabled,
    // or its object inactive) does not move and logs one line.
    CollisionFlags Move(Vec3 motion);
    // Result of the last move.
    CollisionFlags Flags() const { return flags_; }
    bool IsGrounded() const { return Any(flags_, CollisionFlags::Below); }

    static void Describe(ClassBuilder<CharacterController>& c);

protected:
    bool BuildShape(ColliderShape& out) const override;
    bool IsBody() const override { return true; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace platform
