// Darkens the screen except a rounded-rectangle hole over one UI element, with four click
// blockers around it so that only that element can be pressed. The hole is cut out of the
// fill by the authored objects (a mask on the hole's image); this module fits the hole and the
// blockers to the target and, when switched on, shrinks the hole from very large onto it.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tutorial/modules/TutorialModule.h"

namespace dockyard {

class TutorialModule_CutOutMask : public TutorialModule {
public:
    // The image that defines the hole; its multiplier sets how large the corners are drawn.
    platform::Ref<platform::Image> MaskObject;
    // The image that darkens the screen outside the hole.
    platform::Ref<platform::Image> MaskFill;
    // Below, above, right and left of the target; entries after the fourth are not used.
    std::vector<platform::Ref<platform::Image>> ClickBlockers;
    // The hole is 20 x (HoleScale - 1) units wider and taller than the target.
    float HoleScale = 1;
    float HoleRadius = 0.8f;
    platform::Color MaskColor;
    platform::Ref<platform::RectTransform> TargetUI;

    // The hole's corner multiplier for a radius: clamp((1 - radius - 0.4) x 10, 0, 10).
    static float CornerMultiplier(float holeRadius);
    // The value HoleScale starts from when the focus begins.
    static constexpr float kFocusStartScale = 250;

    // Fits the hole and the blockers to the target (run after each step of the focus).
    void UpdateData();
    platform::Routine StartFocusAnimation();

    static void Describe(platform::ClassBuilder<TutorialModule_CutOutMask>& c);

protected:
    platform::Routine ActiveTheModuleEnum() override;

private:
    void PlaceClickBlockers();

    // The value the focus approaches: what HoleScale held when a focus began, kept while
    // one is under way so that a focus cut short is not taken for the authored size.
    float focusTarget_ = 1;
    bool focusing_ = false;
};

}  // namespace dockyard
