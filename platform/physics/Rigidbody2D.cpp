/*
 * Registers with the object's world on enable; disable and destruction both unregister, and the
 * world_ check skips bodies in no world.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(Object())) world->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

}  // namespace platform
