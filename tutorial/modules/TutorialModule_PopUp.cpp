/*
 * Plays the message panel's opening and closing. An activation hides the first child, waits out
 * the delay, shows the child and starts the routine chosen by PopUpType; CloseMe starts the same
 * routine with its end values swapped. Each routine turns its end value into an opening flag and
 * passes it to Finish, which raises the opened or the closed event. The closed path also switches
 * the module's object off.
 */
#include "tutorial/modules/TutorialModule_PopUp.h"

#include <algorithm>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace dockyard {
namespace {

void SetAlpha(platform::Graphic& g, float alpha) {
    g.color.a = alpha;
}

}  // namespace

// Registers the authored fields by name, and CloseMe as an operation the panel's button can be
// bound to. The child reference is left out because each activation looks it up again.
void TutorialModule_PopUp::Describe(platform::ClassBuilder<TutorialModule_PopUp>& c) {
    c.Field("PopUpType", &TutorialModule_PopUp::PopUpType)
        .Field("startDelay", &TutorialModule_PopUp::startDelay)
        .Field("speed", &TutorialModule_PopUp::speed)
        .Field("OnNextButtonClicked", &TutorialModule_PopUp::OnNextButtonClicked)
        .Field("OnPopUpOpened", &TutorialModule_PopUp::OnPopUpOpened)
        .Field("OnPopUpClosed", &TutorialModule_PopUp::OnPopUpClosed)
        .Field("content", &TutorialModule_PopUp::content)
        .Field("button", &TutorialModule_PopUp::button)
        .Field("contentText", &TutorialModule_PopUp::contentText)
        .Field("buttonText", &TutorialModule_PopUp::buttonText);
    c.Operation("CloseMe", &TutorialModule_PopUp::CloseMe);
}

platform::Routine TutorialModule_PopUp::ActiveTheModuleEnum() {
    const auto& children = Object().Children();
    child = children.empty() ? nullptr : platform::Ref<platform::SceneObject>(*children.front());
    // Without a child the activation ends here: nothing is shown and no event is raised.
    if (!child) co_return;
    child->SetActive(false);
    co_await platform::WaitSeconds(startDelay);
    // The child may have been destroyed during the wait, so it is tested again before use.
    if (!child) co_return;
    child->SetActive(true);
    switch (PopUpType) {
        case dockyard::PopUpType::Scale:
            StartRoutine(Scale(0, 1));
            break;
        case dockyard::PopUpType::Fade:
            StartRoutine(Fade(0, 1));
            break;
        case dockyard::PopUpType::SlideToBottom:
            StartRoutine(Slide(false, 1));
            break;
        case dockyard::PopUpType::SlideToTop:
            StartRoutine(Slide(true, 1));
            break;
        // With None the panel simply appears; no animation runs, so OnPopUpOpened is not raised.
        default:
            break;
    }
}

void TutorialModule_PopUp::CloseMe() {
    // Must come before the new routine is started, or it would stop that one too. It cancels an
    // activation still waiting or an opening still running, so two animations never write to the
    // panel at once; an opening cut short here raises no OnPopUpOpened.
    StopAllRoutines();
    switch (PopUpType) {
        case dockyard::PopUpType::Scale:
            StartRoutine(Scale(1, 0));
            break;
        case dockyard::PopUpType::Fade:
            StartRoutine(Fade(1, 0));
            break;
        case dockyard::PopUpType::SlideToBottom:
            StartRoutine(Slide(false, 0));
            break;
        case dockyard::PopUpType::SlideToTop:
            StartRoutine(Slide(true, 0));
            break;
        default:
            Object().SetActive(false);
            break;
    }
    // Raised as the closing begins, not when it ends; OnPopUpClosed follows once the animation is
    // over.
    OnNextButtonClicked.Invoke();
}

platform::Routine TutorialModule_PopUp::Scale(float startScale, float endScale) {
    const bool opening = endScale != 0;
    // With nothing to animate the pop-up still counts as opened or closed, so listeners hear of it
    // and a closing still switches the module off.
    if (!child) {
        Finish(opening);
        co_return;
    }
    const platform::Vec3 target{endScale, endScale, endScale};
    child->SetLocalScale({startScale, startScale, startScale});
    float t = 0;
    for (;;) {
        t += DeltaTime() * speed * 0.1f;
        if (!child) co_return;
        // Each step starts from the current scale, so the steps compound. At speed 1 t alone would
        // need ten seconds to reach 1, but at 60 frames a second the distance test below ends the
        // opening after about one second.
        child->SetLocalScale(
            platform::Lerp(child->LocalScale(), target, std::clamp(t, 0.0f, 1.0f)));
        if (platform::Distance(child->LocalScale(), target) < 0.05f) break;
        co_await platform::EndOfFrame();
        if (t >= 1) break;
    }
    // Land on the target: the step above stops short of it by up to 0.05.
    if (child) child->SetLocalScale(target);
    Finish(opening);
}

platform::Routine TutorialModule_PopUp::Fade(float startAlpha, float endAlpha) {
    const bool opening = endAlpha != 0;
    std::vector<platform::Ref<platform::Graphic>> graphics;
    for (platform::Image* g : Object().GetComponentsInChildren<platform::Image>())
        graphics.emplace_back(*g);
    for (platform::RawImage* g : Object().GetComponentsInChildren<platform::RawImage>())
        graphics.emplace_back(*g);
    for (platform::Text* g : Object().GetComponentsInChildren<platform::Text>())
        graphics.emplace_back(*g);
    for (const auto& g : graphics)
        if (g) SetAlpha(*g, startAlpha);
    float t = 0;
    for (;;) {
        t += DeltaTime() * speed;
        // Set straight from t, without easing: at speed 1 the fade lasts a second, and at t = 0.25
        // an opening stands at 0.25 and a closing at 0.75.
        const float alpha = opening ? endAlpha * t : 1 - startAlpha * t;
        for (const auto& g : graphics)
            if (g) SetAlpha(*g, alpha);
        co_await platform::EndOfFrame();
        if (t >= 1) break;
    }
    Finish(opening);
}

platform::Routine TutorialModule_PopUp::Slide(bool top, float direction) {
    const bool opening = direction != 0;
    if (!child) {
        Finish(opening);
        co_return;
    }
    // SlideToTop starts at y = -1920 and rises to 0; SlideToBottom starts at 1920 and comes down.
    // Closing goes back the way the panel came.
    const platform::Vec3 away{0, top ? -kSlideDistance : kSlideDistance, 0};
    platform::Vec3 target{};
    if (opening) {
        child->SetLocalPosition(away);
    } else {
        child->SetLocalPosition({});
        target = away;
    }
    float t = 0;
    for (;;) {
        t += DeltaTime() * speed * 0.1f;
        if (!child) co_return;
        child->SetLocalPosition(
            platform::Lerp(child->LocalPosition(), target, std::clamp(t, 0.0f, 1.0f)));
        if (platform::Distance(child->LocalPosition(), target) < 0.05f) break;
        co_await platform::EndOfFrame();
        if (t >= 1) break;
    }
    if (child) child->SetLocalPosition(target);
    Finish(opening);
}

void TutorialModule_PopUp::Finish(bool opening) {
    if (opening)
        Opened();
    else
        Closed();
}

void TutorialModule_PopUp::Opened() {
    OnPopUpOpened.Invoke();
}

void TutorialModule_PopUp::Closed() {
    // Deactivating the module stops its routines, so the event goes out first, while the object is
    // still active.
    OnPopUpClosed.Invoke();
    Object().SetActive(false);
}

}  // namespace dockyard
