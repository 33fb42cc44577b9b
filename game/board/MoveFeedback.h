// What a drag says back to the player beyond the haptic tick: a soft tick of sound at every
// counted step, and at a push against a rock, another boat or the board's edge a knock of its
// own with a short nudge of the boat model towards the obstacle and back. The nudge moves only
// the model, from and to its resting place at the block's last counted position, so the
// one-cell step rule, the cells and the release are untouched. One per game scene, on the
// services object; blocks find it at their initialisation.
//
// A press on a boat that is busy (passengers on their way to it, and a while after) is
// refused as the rules say, but not silently: the boat model shakes its head, a short wobble
// about the vertical that ends where it began, with a soft knock. It watches the presses
// itself, so the block's rules, its busy time and its position are untouched.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TweenSystem.h"
#include "platform/media/Assets.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class MoveFeedback : public platform::Component {
public:
    platform::AssetRef<platform::AudioClip> stepSound;
    float stepVolume = 0.35f;
    platform::AssetRef<platform::AudioClip> bumpSound;
    float bumpVolume = 0.8f;
    // How far the model leans towards the obstacle (world units), and the times out and back.
    float bumpDistance = 0.12f;
    float bumpOutTime = 0.06f;
    float bumpBackTime = 0.1f;
    // The busy shake: how far the model turns each way (degrees), how long it lasts, and the
    // knock's volume (0: silent).
    float busyAngle = 7;
    float busyTime = 0.26f;
    float busyVolume = 0.5f;

    // The scene's active one, or nullptr.
    static MoveFeedback* Find();

    void Step() const;
    // `boat` leans from `rest` along `direction` (a unit vector) and returns to `rest`.
    void Bump(platform::SceneObject& boat, platform::Vec3 rest, platform::Vec3 direction) const;
    // `boat` wobbles about the vertical and comes back to the turn it had before any shake.
    void BusyShake(platform::SceneObject& boat);

    static void Describe(platform::ClassBuilder<MoveFeedback>& c);

protected:
    void Update() override;

private:
    struct Shake {
        platform::Ref<platform::SceneObject> model;
        platform::Quat rest;
        std::array<platform::Tween, 4> steps;
        bool Running() const;
    };
    // One per model shaken and still shaking, so that a press during a shake restarts it
    // from the model's resting turn, not from wherever the wobble had got to.
    std::vector<Shake> shakes;
};

}  // namespace dockyard
