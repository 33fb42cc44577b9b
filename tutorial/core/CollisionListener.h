// Hears the contacts of its object for the collision triggers that use it (one per object,
// shared by every trigger armed on it); each list is called with the other party's tag.
// Staying in and leaving a contact report nothing.
#pragma once

#include "platform/core/Component.h"
#include "tutorial/core/TutorialActions.h"

namespace dockyard {

class CollisionListener : public platform::Component {
public:
    StringAction CollisionEntered;
    StringAction TriggerEntered;
    StringAction CollisionEntered2D;
    StringAction TriggerEntered2D;

    void OnCollisionEnter(platform::Collider& other) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnCollisionEnter2D(platform::Collider2D& other) override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace dockyard
