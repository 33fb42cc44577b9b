// A 2D box: size in the object's local frame, turned by its rotation about Z.
#pragma once

#include "platform/physics/Collider2D.h"

namespace platform {

class BoxCollider2D : public Collider2D {
public:
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);

    static void Describe(ClassBuilder<BoxCollider2D>& c);

protected:
    bool BuildShape(ColliderShape2D& out) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace platform
