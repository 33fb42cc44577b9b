/*
 * Fits a hole image and up to four blockers to a target rectangle, and animates the hole closing
 * in on it. Enabling the module starts StartFocusAnimation as a separate routine, which changes
 * HoleScale step by step and calls UpdateData after each change. UpdateData turns HoleScale into a
 * size and an offset, then has PlaceClickBlockers move the blockers. HoleScale is both setting and
 * animated value, so focusTarget_ holds the setting during a focus.
 */
#include "tutorial/modules/TutorialModule_CutOutMask.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

void TutorialModule_CutOutMask::Describe(platform::ClassBuilder<TutorialModule_CutOutMask>& c) {
    c.Field("MaskObject", &TutorialModule_CutOutMask::MaskObject)
        .Field("MaskFill", &TutorialModule_CutOutMask::MaskFill)
        .Field("ClickBlockers", &TutorialModule_CutOutMask::ClickBlockers)
        .Field("HoleScale", &TutorialModule_CutOutMask::HoleScale)
        .Field("HoleRadius", &TutorialModule_CutOutMask::HoleRadius)
        .Field("MaskColor", &TutorialModule_CutOutMask::MaskColor)
        .Field("TargetUI", &TutorialModule_CutOutMask::TargetUI);
    c.Operation("UpdateData", &TutorialModule_CutOutMask::UpdateData);
}

// Falls as the radius grows: 0.3 gives 3, and 0.6 or more gives 0.
float TutorialModule_CutOutMask::CornerMultiplier(float holeRadius) {
    return std::clamp((1 - holeRadius - 0.4f) * 10, 0.0f, 10.0f);
}

platform::Routine TutorialModule_CutOutMask::ActiveTheModuleEnum() {
    StartRoutine(StartFocusAnimation());
    co_await platform::EndOfFrame();
}

platform::Routine TutorialModule_CutOutMask::StartFocusAnimation() {
    // A focus stopped midway leaves focusing_ true and HoleScale partly shrunk, so the next one
    // reuses the saved target instead of reading HoleScale.
    if (!focusing_) focusTarget_ = HoleScale;
    focusing_ = true;
    const float remembered = focusTarget_;
    HoleScale = kFocusStartScale;
    UpdateData();
    float t = 0;
    do {
        t += DeltaTime();
        // The share of the gap closed grows with t: from 250 toward 1, a first frame of 0.02 s
        // takes 0.002 of 249, about 0.5.
        HoleScale += (remembered - HoleScale) * std::clamp(t * 0.1f, 0.0f, 1.0f);
        UpdateData();
        co_await platform::EndOfFrame();
    } while (t < 1);
    // The steps above leave the hole about ten times the target's growth short; land on it.
    HoleScale = remembered;
    focusing_ = false;
    UpdateData();
}

void TutorialModule_CutOutMask::UpdateData() {
    if (MaskObject) MaskObject->SetPixelsPerUnitMultiplier(CornerMultiplier(HoleRadius));
    if (MaskFill) MaskFill->color = MaskColor;
    if (!TargetUI || !MaskObject) return;
    platform::RectTransform* hole = MaskObject->GetRectTransform();
    if (!hole) return;
    // Anchors and pivot go first, because size delta and anchored position are measured against
    // them.
    hole->SetAnchorMax(TargetUI->AnchorMax());
    hole->SetAnchorMin(TargetUI->AnchorMin());
    hole->SetPivot(TargetUI->Pivot());
    // A HoleScale of 1.5 gives 10 extra units, and an offset of 5, -5 or 0 on each axis depending
    // on the anchors.
    const float grow = 20 * (HoleScale - 1);
    const platform::Vec2 min = hole->AnchorMin(), max = hole->AnchorMax();
    float offX = grow / 2;
    if (min.x == 0)
        offX = -grow / 2;
    else if (min.x == 0.5f && max.x == 0.5f)
        offX = 0;
    float offY = grow / 2;
    if (max.y == 0)
        offY = -grow / 2;
    else if (min.y == 0.5f && max.y == 0.5f)
        offY = 0;
    const platform::Vec2 centre{0.5f, 0.5f};
    const platform::Vec2 dMax = max - centre, dMin = min - centre;
    // Anchors within 0.00001 of the centre count as centred, which the exact comparisons above
    // would miss.
    if (dMax.x * dMax.x + dMax.y * dMax.y < 1e-10f && dMin.x * dMin.x + dMin.y * dMin.y < 1e-10f)
        offX = offY = 0;
    hole->SetSizeDelta(TargetUI->SizeDelta() + platform::Vec2{grow, grow});
    hole->SetAnchoredPosition(TargetUI->AnchoredPosition() + platform::Vec2{offX, offY});
    PlaceClickBlockers();
}

// Needs TargetUI set, which UpdateData checks before the call. Blockers are moved but not resized.
void TutorialModule_CutOutMask::PlaceClickBlockers() {
    // From the target's rectangle on the screen, whatever its pivot and the canvas's scale:
    // each blocker's inner edge lies on the target's edge, so presses outside it are caught.
    const platform::RectF target = TargetUI->Rect();
    const std::size_t count = std::min<std::size_t>(ClickBlockers.size(), 4);
    for (std::size_t i = 0; i < count; ++i) {
        platform::Image* blocker = ClickBlockers[i].Get();
        platform::RectTransform* rect = blocker ? blocker->GetRectTransform() : nullptr;
        if (!rect) continue;
        const platform::RectF own = rect->Rect();
        platform::Vec2 shift{};
        switch (i) {
            case 0:  // below
                // With the target's lower edge at 100 and the blocker's upper edge at 80, the
                // blocker moves up by 20.
                shift = {target.Center().x - own.Center().x, target.min.y - own.Max().y};
                break;
            case 1:  // above
                shift = {target.Center().x - own.Center().x, target.Max().y - own.min.y};
                break;
            case 2:  // right
                shift = {target.Max().x - own.min.x, target.Center().y - own.Center().y};
                break;
            default:  // left
                shift = {target.min.x - own.Max().x, target.Center().y - own.Center().y};
                break;
        }
        platform::SceneObject& o = blocker->Object();
        o.SetPosition(o.Position() + platform::Vec3{shift.x, shift.y, 0});
    }
}

}  // namespace dockyard
