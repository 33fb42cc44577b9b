// A 2D circle; the radius scales with the larger of the object's x and y scale.
#pragma once

#include "platform/physics/Collider2D.h"

namespace platform {

class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    static void Describe(ClassBuilder<CircleCollider2D>& c);

protected:
    bool BuildShape(ColliderShape2D& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
