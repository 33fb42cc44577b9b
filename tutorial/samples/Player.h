// The walking sample's character: "Vertical" walks it along its forward direction through its
// character controller, "Horizontal" turns it about its own up axis; every frame it walks it
// raises its tutorial event.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class CharacterController;
}

namespace dockyard {

class TutorialEventTrigger;

class Player : public platform::Component {
public:
    // World units per second.
    static constexpr float SPEED = 7;
    // Degrees per second at full deflection of "Horizontal".
    static constexpr float kTurnSpeed = 30;

    platform::Ref<platform::CharacterController> CharacterController;
    platform::Ref<TutorialEventTrigger> MyTutorialEventTrigger;

    // The character's world rotation back to the identity; for a control in the scene.
    void ResetRotation();

    static void Describe(platform::ClassBuilder<Player>& c);

protected:
    void Update() override;

private:
    bool unsetReported = false;
};

}  // namespace dockyard
