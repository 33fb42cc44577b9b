// A stage's collision trigger: a contact between the chosen collider and an object carrying
// CollisionTag starts (or ends) the stage through the manager, which acts only on the current
// stage. A plain record inside the stage.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class RecordBuilder;
}

namespace dockyard {

struct TutorialColliderTrigger {
    // The tag the other party of a contact must carry, exactly; empty matches nothing.
    std::string CollisionTag;
    // Listen for trigger contacts (the collider becomes a trigger volume) or for collisions
    // (it becomes solid).
    bool IsTrigger = false;
    // Use the 2D world and YourCollider2D instead of the 3D world and YourCollider.
    bool Collider2D = false;
    platform::Ref<platform::Collider> YourCollider;
    platform::Ref<platform::Collider2D> YourCollider2D;

    // Arms the trigger for stage (tutorialIndex, stageIndex) as its start trigger or its end
    // trigger. Adds a rigid body and a CollisionListener to the collider's object when it has
    // none; every arming appends one more callback to that shared listener.
    void Initialize(int tutorialIndex, int stageIndex, bool startTheStage);

    static void Describe(platform::RecordBuilder<TutorialColliderTrigger>& r);
};

}  // namespace dockyard
