/*
 * Turns a press and release into a swap of two candies. The press stores the pointer position, and
 * the release makes a unit direction of the movement, snaps it to an axis and probes for a
 * neighbour with a ray. If one is found, two routines exchange the places, and each then has the
 * manager scan the row and column of its target.
 */
#include "tutorial/samples/Candy.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics.h"
#include "tutorial/samples/CandyManager.h"

namespace dockyard {

void Candy::Describe(platform::ClassBuilder<Candy>& c) {
    c.Field("MyCandyType", &Candy::MyCandyType).Operation("DestroyMe", &Candy::DestroyMe);
}

void Candy::OnPointerPress() {
    startPos = platform::Input::PointerPosition();
}

void Candy::OnPointerRelease() {
    platform::Vec2 d = platform::Input::PointerPosition() - startPos;
    const float length = d.Length();
    // A tap has length 0 and cannot be normalised; it passes a zero vector on.
    d = length > 0 ? d * (1.0f / length) : platform::Vec2{};
    Move(d);
}

platform::Vec2 Candy::SnapDirection(platform::Vec2 d) {
    auto sign = [](float v) { return v < 0 ? -1.0f : 1.0f; };
    // Expects a unit vector: (0.6, -0.8) snaps to (1, 0), while (0.3, -0.95) snaps to (0, -1).
    if (std::abs(d.x) >= 0.5f) return {sign(d.x), 0};
    return {0, sign(d.y)};
}

void Candy::Move(platform::Vec2 d) {
    const platform::Vec2 direction = SnapDirection(d);
    // (The debug ray of the editor's view has no counterpart here: it never affects play.)
    const platform::Vec3 here = Object().Position();
    // The ray must start outside this candy's own collider, or the candy could be found as its own
    // neighbour.
    const platform::Vec2 origin = platform::Vec2{here.x, here.y} + direction * kProbeStart;
    platform::RaycastHit2D hit = platform::Physics2D::Raycast(origin, direction, kProbeLength);
    if (!hit || !hit.collider->Object().CompareTag("Candy")) return;
    platform::SceneObject& other = hit.collider->Object();
    // The neighbour's target is the place read before any move began; reading it again after the
    // first routine starts could give a place already left.
    const platform::Vec3 p = here;
    StartRoutine(MoveToPos(platform::Ref<platform::SceneObject>(&Object()), other.Position()));
    StartRoutine(MoveToPos(platform::Ref<platform::SceneObject>(&other), p));
}

platform::Routine Candy::MoveToPos(platform::Ref<platform::SceneObject> object,
                                   platform::Vec3 target) {
    float t = 0;
    for (;;) {
        t += platform::Engine::Current().GetClock().DeltaTime() * 5;
        // A candy destroyed on its way stops the move; the routine's guard reports it.
        platform::SceneObject& moving = *object;
        const platform::Vec3 position = moving.Position();
        // The fraction grows to 1 within 0.2 seconds, and the clamped last step covers the whole
        // remaining way, so the candy lands on its target.
        moving.SetPosition(position + (target - position) * std::clamp(t, 0.0f, 1.0f));
        co_await platform::EndOfFrame();
        if (t >= 1) break;
    }
    if (CandyManager* manager = CandyManager::Instance.Get())
        manager->CheckMatch(target.x, target.y);
}

void Candy::DestroyMe() {
    if (auto* box = Object().GetComponent<platform::BoxCollider2D>()) box->SetEnabled(false);
    // The second's delay outlasts the half-second shrinking that the manager runs on a matched
    // candy.
    Object().GetScene()->Destroy(Object(), 1.0);
}

}  // namespace dockyard
