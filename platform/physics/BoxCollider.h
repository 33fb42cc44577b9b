// An oriented box: centre and size in the object's local space, so the object's rotation
// turns it and its scale stretches it.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);

    static void Describe(ClassBuilder<BoxCollider>& c);

protected:
    bool BuildShape(ColliderShape& out) const override;

private:
    Vec3 size_ = Vec3::One();
};

}  // namespace platform
