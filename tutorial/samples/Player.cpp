/*
 * Turns the object, then moves its controller along the forward direction read before that turn,
 * and calls the tutorial event last; a missing controller ends the update after the turn, a
 * missing trigger costs only the event.
 */
#include "tutorial/samples/Player.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "tutorial/core/TutorialEventTrigger.h"

namespace dockyard {

void Player::Describe(platform::ClassBuilder<Player>& c) {
    c.Field("CharacterController", &Player::CharacterController)
        .Field("MyTutorialEventTrigger", &Player::MyTutorialEventTrigger)
        .Operation("ResetRotation", &Player::ResetRotation);
}

void Player::ResetRotation() {
    Object().SetRotation(platform::Quat{});
}

void Player::Update() {
    // Read before the turn below, which therefore steers the walk only from the next frame on.
    const platform::Vec3 f = Object().Forward();
    const float v = platform::Input::GetAxisRaw("Vertical");
    const float delta = platform::Engine::Current().GetClock().DeltaTime();
    // Per second, not per frame: a window drawing at 300 frames a second must not turn five
    // times as fast as one at 60.
    const float turn = platform::Input::GetAxisRaw("Horizontal") * kTurnSpeed * delta;
    Object().SetRotation(Object().Rotation() *
                         platform::Quat::AngleAxis(turn, platform::Vec3::Up()));
    const platform::Vec3 walk = f * v;
    platform::CharacterController* controller = CharacterController.Get();
    if (!controller || !MyTutorialEventTrigger) {
        // One flag serves both references, so a single error is logged, naming the controller if
        // both are missing.
        if (!unsetReported)
            platform::Log::Error(
                std::string("Player: ") +
                    (!controller ? "CharacterController" : "MyTutorialEventTrigger") +
                    (!controller ? " is not set; the character turns but does not walk"
                                 : " is not set; walking raises no event"),
                &Object());
        unsetReported = true;
        if (!controller) return;
    }
    // With the axis at 1 and a 0.02 s frame the step is 7 * 0.02 = 0.14 units.
    controller->Move(walk * delta * SPEED);
    // Tests the input, not the distance covered, so walking against an obstacle still raises the
    // event.
    if (!(walk == platform::Vec3{}) && MyTutorialEventTrigger)
        MyTutorialEventTrigger->CallMyEvent();
}

}  // namespace dockyard
