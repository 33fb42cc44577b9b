/*
 * Plays the sounds of a drag and nudges the boat model when the block is stopped. Blocks look the
 * component up once in Init, call Step for a counted cell and Bump for a push that did not fit.
 * Both leave out the sound when there is no AudioManager or no clip, while the nudge still runs.
 */
#include "game/board/MoveFeedback.h"

#include "game/services/AudioManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"

namespace dockyard {

void MoveFeedback::Describe(platform::ClassBuilder<MoveFeedback>& c) {
    c.Field("stepSound", &MoveFeedback::stepSound)
        .Field("stepVolume", &MoveFeedback::stepVolume)
        .Field("bumpSound", &MoveFeedback::bumpSound)
        .Field("bumpVolume", &MoveFeedback::bumpVolume)
        .Field("bumpDistance", &MoveFeedback::bumpDistance)
        .Field("bumpOutTime", &MoveFeedback::bumpOutTime)
        .Field("bumpBackTime", &MoveFeedback::bumpBackTime);
}

MoveFeedback* MoveFeedback::Find() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->GetScene().FindFirstActive<MoveFeedback>() : nullptr;
}

void MoveFeedback::Step() const {
    if (AudioManager* audio = AudioManager::Instance().Get())
        if (stepSound) audio->PlaySound(stepSound, stepVolume, 1);
}

void MoveFeedback::Bump(platform::SceneObject& boat, platform::Vec3 rest,
                        platform::Vec3 direction) const {
    if (AudioManager* audio = AudioManager::Instance().Get())
        if (bumpSound) audio->PlaySound(bumpSound, bumpVolume, 1);
    platform::tween::Kill(boat);
    platform::Ref<platform::SceneObject> model(boat);
    // Copied, like rest, because the callback runs after this function has returned.
    const float back = bumpBackTime;
    // With rest at x = 2, a push along +X and the default 0.12, the model leans to 2.12 and
    // returns to 2. Both ends are reckoned from rest, not from where the model is, so repeated
    // knocks do not shift it.
    platform::tween::Move(boat, rest + direction * bumpDistance, bumpOutTime)
        .OnComplete([model, rest, back] {
            if (model) platform::tween::Move(*model, rest, back);
        });
}

}  // namespace dockyard
