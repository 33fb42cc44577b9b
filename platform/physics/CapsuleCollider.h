// A capsule: a segment along one local axis (direction 0 X, 1 Y, 2 Z) swept by a radius;
// `height` is the full length, end caps included.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    int Direction() const { return direction_; }
    // 0, 1 or 2; anything else logs one line and keeps the current axis.
    void SetDirection(int direction);

    static void Describe(ClassBuilder<CapsuleCollider>& c);

protected:
    bool BuildShape(ColliderShape& out) const override;
    void CheckFields() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace platform
