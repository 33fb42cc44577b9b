// Marks its object as a body for contact reporting: pairs of colliders where at least one
// is a part of a body get contact-begin callbacks. The colliders on its object and below it
// (down to the next body) are its parts; their contacts reach this object's components too. It
// applies no forces; the object moves only when the program or a tween moves it.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
};

}  // namespace platform
