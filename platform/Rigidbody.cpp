/*
 * Joins the object's physics world on enable and leaves it on disable; the destructor covers a
 * body that still holds a world.
 */
#include "platform/Rigidbody.h"

#include "platform/PhysicsWorld.h"

namespace platform {

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(Object())) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

}  // namespace platform
