/*
 * Turns physics callbacks into string events, passing on only the tag of the other collider's
 * object. Solid and trigger contacts, in 3D and 2D, keep separate lists, so a handler hears just
 * the kind it joined.
 */
#include "tutorial/core/CollisionListener.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"

namespace dockyard {

void CollisionListener::OnCollisionEnter(platform::Collider& other) {
    CollisionEntered.Invoke(other.Object().tag);
}

void CollisionListener::OnTriggerEnter(platform::Collider& other) {
    TriggerEntered.Invoke(other.Object().tag);
}

void CollisionListener::OnCollisionEnter2D(platform::Collider2D& other) {
    CollisionEntered2D.Invoke(other.Object().tag);
}

void CollisionListener::OnTriggerEnter2D(platform::Collider2D& other) {
    TriggerEntered2D.Invoke(other.Object().tag);
}

}  // namespace dockyard
