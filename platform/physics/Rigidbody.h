// Marks its object as a body for contact reporting: pairs of colliders where at least one
// object carries a body get contact-begin callbacks. It applies no forces; the object moves
// only when the program or a tween moves it.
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
