// The 2D counterpart of Rigidbody: marks its object for 2D contact reporting, no forces.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class PhysicsWorld;

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
};

}  // namespace platform
