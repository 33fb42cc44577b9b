/*
 * Plays the sounds and model tweens that answer a drag or a refused press. ItemMover calls Step
 * and Bump during a drag, while Update looks for presses on busy blocks by itself and starts
 * BusyShake. Bump works on the model's position and BusyShake on its rotation; only the shake
 * keeps state between calls, in `shakes`.
 */
#include "game/board/MoveFeedback.h"

#include <algorithm>

#include "game/base/GameStatus.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "game/services/AudioManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"
#include "platform/input/Input.h"

namespace dockyard {

void MoveFeedback::Describe(platform::ClassBuilder<MoveFeedback>& c) {
    c.Field("stepSound", &MoveFeedback::stepSound)
        .Field("stepVolume", &MoveFeedback::stepVolume)
        .Field("bumpSound", &MoveFeedback::bumpSound)
        .Field("bumpVolume", &MoveFeedback::bumpVolume)
        .Field("bumpDistance", &MoveFeedback::bumpDistance)
        .Field("bumpOutTime", &MoveFeedback::bumpOutTime)
        .Field("bumpBackTime", &MoveFeedback::bumpBackTime)
        .Field("busyAngle", &MoveFeedback::busyAngle)
        .Field("busyTime", &MoveFeedback::busyTime)
        .Field("busyVolume", &MoveFeedback::busyVolume);
}

MoveFeedback* MoveFeedback::Find() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->GetScene().FindFirstActive<MoveFeedback>() : nullptr;
}

void MoveFeedback::Step() const {
    if (AudioManager* audio = AudioManager::Instance().Get())
        if (stepSound) audio->PlaySound(stepSound, stepVolume, 1);
}

// Ends the model's running tweens first, so that a follow move does not compete with the nudge.
// With rest at x = 4, a push to the right and a distance of 0.12, the model goes to 4.12 and then
// back to 4. The callback runs after this call has returned, so it holds copies and tests that the
// model is still there.
void MoveFeedback::Bump(platform::SceneObject& boat, platform::Vec3 rest,
                        platform::Vec3 direction) const {
    if (AudioManager* audio = AudioManager::Instance().Get())
        if (bumpSound) audio->PlaySound(bumpSound, bumpVolume, 1);
    platform::tween::Kill(boat);
    platform::Ref<platform::SceneObject> model(boat);
    const float back = bumpBackTime;
    platform::tween::Move(boat, rest + direction * bumpDistance, bumpOutTime)
        .OnComplete([model, rest, back] {
            if (model) platform::tween::Move(*model, rest, back);
        });
}

void MoveFeedback::Update() {
    // A press the block refuses only for being busy; any other refusal is not the busy one.
    if (!platform::Input::PointerDown()) return;
    const GameManager* game = GameManager::Instance().Get();
    if (!game || game->GameStatus != GameStatus::Playing) return;
    platform::SceneObject* pressed = platform::Engine::Current().GetInput().PressedObject();
    const ItemMover* block = pressed ? pressed->GetComponent<ItemMover>() : nullptr;
    if (block && block->IsBusy && block->boat) BusyShake(*block->boat);
}

bool MoveFeedback::Shake::Running() const {
    return model && std::any_of(steps.begin(), steps.end(),
                                [](const platform::Tween& t) { return t.IsActive(); });
}

void MoveFeedback::BusyShake(platform::SceneObject& boat) {
    // Finished shakes go first, so an entry found below is still in mid-wobble and its `rest` is
    // the turn to restore. A model without an entry is not shaking, and its present rotation can
    // be taken as the rest.
    shakes.erase(
        std::remove_if(shakes.begin(), shakes.end(), [](const Shake& s) { return !s.Running(); }),
        shakes.end());
    auto it = std::find_if(shakes.begin(), shakes.end(),
                           [&](const Shake& s) { return s.model.Get() == &boat; });
    if (it == shakes.end()) {
        shakes.push_back({platform::Ref<platform::SceneObject>(boat), boat.LocalRotation(), {}});
        it = shakes.end() - 1;
    } else {
        for (platform::Tween& t : it->steps) t.Kill();
        boat.SetLocalRotation(it->rest);
    }
    if (AudioManager* audio = AudioManager::Instance().Get())
        if (bumpSound && busyVolume > 0) audio->PlaySound(bumpSound, busyVolume, 1);
    // Out one way, further the other, half back, home: each step starts where the last ended.
    const float turns[4] = {busyAngle, -busyAngle, busyAngle * 0.5f, 0};
    // The shares add up to 1, so the four steps fill busyTime. With 0.26 seconds they last about
    // 0.052, 0.078, 0.070 and 0.060, and start at 0, 0.052, 0.130 and 0.200. Each target is built
    // from `rest` and not from the step before, so the last one, with angle 0, ends on the resting
    // turn itself.
    const float shares[4] = {0.2f, 0.3f, 0.27f, 0.23f};
    float delay = 0;
    for (int i = 0; i < 4; ++i) {
        const platform::Quat to =
            it->rest * platform::Quat::AngleAxis(turns[i], platform::Vec3::Up());
        const float length = busyTime * shares[i];
        it->steps[static_cast<std::size_t>(i)] = platform::tween::LocalRotate(boat, to, length)
                                                     .SetDelay(delay)
                                                     .SetEase(platform::Ease::Linear);
        delay += length;
    }
}

}  // namespace dockyard
