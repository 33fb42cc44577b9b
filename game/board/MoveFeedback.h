// What a drag says back to the player beyond the haptic tick: a soft tick of sound at every
// counted step, and at a push against a rock, another boat or the board's edge a knock of its
// own with a short nudge of the boat model towards the obstacle and back. The nudge moves only
// the model, from and to its resting place at the block's last counted position, so the
// one-cell step rule, the cells and the release are untouched. One per game scene, on the
// services object; blocks find it at their initialisation.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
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

    // The scene's active one, or nullptr.
    static MoveFeedback* Find();

    void Step() const;
    // `boat` leans from `rest` along `direction` (a unit vector) and returns to `rest`.
    void Bump(platform::SceneObject& boat, platform::Vec3 rest, platform::Vec3 direction) const;

    static void Describe(platform::ClassBuilder<MoveFeedback>& c);
};

}  // namespace dockyard
