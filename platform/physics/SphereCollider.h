// A sphere: centre in the object's local space; the radius scales with the largest absolute
// scale axis, so it stays a sphere.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    static void Describe(ClassBuilder<SphereCollider>& c);

protected:
    bool BuildShape(ColliderShape& out) const override;
    void CheckFields() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
