// Base of the 3D colliders. A collider takes part in queries and contacts while it is enabled
// and its object is active in the hierarchy; it then sits in the engine's PhysicsWorld. Its
// layer and tag are its object's.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ShapeGeometry.h"

namespace platform {

template <class T>
class ClassBuilder;
class PhysicsWorld;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // Shape centre in the object's local space. Shape setters update the index at once.
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);

    // Creation order of colliders; queries that report several use it to break ties.
    std::uint32_t Sequence() const { return sequence_; }
    // Whether it currently takes part in queries and contacts.
    bool InWorld() const { return world_ != nullptr; }
    // Bounds of the shape at the object's current placement.
    Bounds GetBounds() const;
    // The shape at the object's current placement; false for the bare base class.
    bool WorldShape(ColliderShape& out) const { return BuildShape(out); }
    // Re-reads the shape after its fields were written directly (a loader filling fields of
    // an enabled collider); setters and transform changes need no call.
    void Refresh();

    static void Describe(ClassBuilder<Collider>& c);

protected:
    void OnEnable() final;
    void OnDisable() final;

    virtual bool BuildShape(ColliderShape& /*out*/) const { return false; }
    // A character controller makes its object a body for contacts.
    virtual bool IsBody() const { return false; }
    // Logs fields that cannot be used as they are (called when the collider joins the world).
    virtual void CheckFields() const {}

    // A capsule from local centre, radius, total height and axis (0 X, 1 Y, 2 Z). The radius
    // scales with the larger scale across the axis, the height with the scale along it.
    static void BuildCapsule(const SceneObject& object, Vec3 center, float radius, float height,
                             int direction, ColliderShape& out);

    Vec3 center_;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    std::int32_t proxy_ = -1;  // slot in the world's collider table
    std::uint32_t sequence_;
};

}  // namespace platform
