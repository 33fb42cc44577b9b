/*
 * Drives a hand through a list of points in one repeating routine, playing a gesture at each.
 * Enabling the module starts StartLoop in place of the loop recorded in loopRoutine. The loop asks
 * Aim for its goal at each step of travel, so it follows moving targets and notices lost ones,
 * which end it through Fail. It reaches the graphic through GraphicObject and SetPicture, which
 * hide whether that is a sprite or a UI image.
 */
#include "tutorial/modules/TutorialModule_DynamicHand.h"

#include <algorithm>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {

void TutorialModule_DynamicHand::Describe(platform::ClassBuilder<TutorialModule_DynamicHand>& c) {
    c.Field("TransformSpace", &TutorialModule_DynamicHand::TransformSpace)
        .Field("Points", &TutorialModule_DynamicHand::Points)
        .Field("speed", &TutorialModule_DynamicHand::speed)
        .Field("waitingTime", &TutorialModule_DynamicHand::waitingTime)
        .Field("waitTimeForReplay", &TutorialModule_DynamicHand::waitTimeForReplay)
        .Field("normalHand", &TutorialModule_DynamicHand::normalHand)
        .Field("clickHand", &TutorialModule_DynamicHand::clickHand)
        .Field("hand", &TutorialModule_DynamicHand::hand)
        .Field("handImage", &TutorialModule_DynamicHand::handImage);
}

platform::Routine TutorialModule_DynamicHand::ActiveTheModuleEnum() {
    // Two loops at once would both move the root and scale the graphic, so the old one is stopped
    // first.
    if (loopRoutine) StopRoutine(loopRoutine);
    loopRoutine = StartRoutine(StartLoop());
    co_await platform::EndOfFrame();
}

platform::SceneObject* TutorialModule_DynamicHand::GraphicObject() const {
    if (TransformSpace == TransformSpaceType::UI) return handImage ? &handImage->Object() : nullptr;
    return hand ? &hand->Object() : nullptr;
}

platform::AssetRef<platform::Sprite> TutorialModule_DynamicHand::Picture() const {
    if (TransformSpace == TransformSpaceType::UI) return handImage ? handImage->sprite : nullptr;
    return hand ? hand->sprite : nullptr;
}

void TutorialModule_DynamicHand::SetPicture(const platform::AssetRef<platform::Sprite>& sprite) {
    if (TransformSpace == TransformSpaceType::UI) {
        if (handImage) handImage->sprite = sprite;
    } else if (hand) {
        hand->sprite = sprite;
    }
}

// On false, out is left unchanged, so callers must test the result first. An empty list fails at
// index 0.
bool TutorialModule_DynamicHand::Aim(std::size_t i, platform::Vec3& out) const {
    if (i >= Points.size() || !Points[i].Point) return false;
    out = Points[i].Point->Position() + Points[i].Offset;
    return true;
}

void TutorialModule_DynamicHand::Fail(const std::string& message) const {
    TutorialManager::Log(message, Object(), DebugType::Error);
}

platform::Routine TutorialModule_DynamicHand::StartLoop() {
    platform::Vec3 aim;
    if (!Aim(0, aim)) {
        Fail("Point list is null!");
        co_return;
    }
    if (!GraphicObject()) {
        Fail("(" + Object().name + ") Hand graphic is not set: " +
             (TransformSpace == TransformSpaceType::UI ? "handImage" : "hand") +
             " is needed for its TransformSpace");
        co_return;
    }
    Object().SetPosition(aim);
    if (!restKnown_) {
        restScale_ = GraphicObject()->LocalScale();
        restKnown_ = true;
    }
    // A loop stopped during the hidden pause left the graphic hidden.
    GraphicObject()->SetActive(true);
    GraphicObject()->SetLocalScale({0.001f, 0.001f, 0.001f});

    float t0 = 0;
    while (t0 < 1) {
        t0 += 2 * DeltaTime();
        // The graphic is looked up again each frame because it can go away while the routine is
        // suspended. t0 reaches 1 after about half a second, and the clamped last step lands
        // exactly on restScale_.
        if (platform::SceneObject* g = GraphicObject())
            g->SetLocalScale(
                platform::Lerp(g->LocalScale(), restScale_, std::clamp(t0, 0.0f, 1.0f)));
        co_await platform::EndOfFrame();
    }
    SetPicture(normalHand);

    for (;;) {
        for (std::size_t i = 0; i < Points.size(); ++i) {
            float t = 0;
            while (t < 1) {
                // t sets the share of the remaining way, so the hand arrives well before t reaches
                // 1. At speed 1 with 0.02 s frames, t grows by 0.001 a frame, and 10 units shrink
                // to 0.025 in a little over two seconds, not twenty.
                t += DeltaTime() * (speed / 20);
                if (!Aim(i, aim)) {
                    Fail("(" + Object().name + ") Point " + std::to_string(i) +
                         " has no target! The hand stops.");
                    co_return;
                }
                Object().SetPosition(
                    platform::Lerp(Object().Position(), aim, std::clamp(t, 0.0f, 1.0f)));
                // At the first point the hand already stands on its goal, so this ends the leg at
                // once and the gesture follows without delay.
                if (platform::Distance(Object().Position(), aim) < 0.025f) break;
                co_await platform::EndOfFrame();
            }
            switch (Points[i].HandEventType) {
                case HandEventType::Normal:
                    SetPicture(normalHand);
                    break;
                case HandEventType::Holding:
                    // The open hand is not restored here, so the pressed picture lasts through the
                    // pause and the travel to the next point.
                    SetPicture(clickHand);
                    break;
                case HandEventType::Click:
                    SetPicture(clickHand);
                    co_await platform::WaitSeconds(0.25);
                    SetPicture(normalHand);
                    break;
                case HandEventType::DoubleClick:
                    // The two presses and the gap take 0.65 s; with the default waitingTime of 0.5
                    // the hand stays 1.15 s at the point.
                    SetPicture(clickHand);
                    co_await platform::WaitSeconds(0.25);
                    SetPicture(normalHand);
                    co_await platform::WaitSeconds(0.15);
                    SetPicture(clickHand);
                    co_await platform::WaitSeconds(0.25);
                    SetPicture(normalHand);
                    break;
                default:
                    break;
            }
            co_await platform::WaitSeconds(waitingTime);
        }

        float t1 = 0;
        while (t1 < 1) {
            t1 += 2 * DeltaTime();
            // Ends at a hundredth of the rest scale, which is where the regrowth below starts.
            if (platform::SceneObject* g = GraphicObject())
                g->SetLocalScale(platform::Lerp(g->LocalScale(), restScale_ * 0.01f,
                                                std::clamp(t1, 0.0f, 1.0f)));
            co_await platform::EndOfFrame();
        }
        // Hidden before the move, so the jump back to the first point is not seen.
        if (platform::SceneObject* g = GraphicObject()) g->SetActive(false);
        if (!Aim(0, aim)) {
            Fail("Point list is null!");
            co_return;
        }
        Object().SetPosition(aim);
        // Clears the pressed picture that a final Holding point leaves behind.
        SetPicture(normalHand);
        co_await platform::WaitSeconds(waitTimeForReplay);

        if (platform::SceneObject* g = GraphicObject()) g->SetActive(true);
        t1 = 0;
        while (t1 < 1) {
            t1 += 2 * DeltaTime();
            if (platform::SceneObject* g = GraphicObject())
                g->SetLocalScale(
                    platform::Lerp(g->LocalScale(), restScale_, std::clamp(t1, 0.0f, 1.0f)));
            co_await platform::EndOfFrame();
        }
        co_await platform::EndOfFrame();
    }
}

}  // namespace dockyard
