/*
 * Registers the body with its object's world on enable and unregisters through world_, so
 * disabling or destroying an unregistered body does nothing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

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
