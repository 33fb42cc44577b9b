/*
 * Decides whether a screen point shows through masks, judging by rectangles and not by the
 * picture's shape.
 */
#include "platform/ui/Mask.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Image* Mask::GetImage() const {
    return Object().GetComponent<Image>();
}

// Disabling the image switches the mask off as well, and Passes then lets every point through.
bool Mask::IsMasking() const {
    const Image* image = GetImage();
    return IsActiveAndEnabled() && image && image->Enabled();
}

bool Mask::Passes(Vec2 screen) const {
    if (!IsMasking()) return true;
    const RectTransform* rt = Object().GetComponent<RectTransform>();
    const bool inside = rt && rt->Rect().Contains(screen);
    // A missing RectTransform counts as outside, so a normal mask stops every point and an
    // inverted one stops none.
    return inside != inverted;
}

// One refusing ancestor is enough, so nested masks show only where they all agree.
bool Mask::PassesAll(const SceneObject& object, Vec2 screen) {
    for (const SceneObject* up = object.Parent(); up; up = up->Parent())
        if (const Mask* mask = up->GetComponent<Mask>(); mask && !mask->Passes(screen))
            return false;
    return true;
}

void Mask::Describe(ClassBuilder<Mask>& c) {
    c.Field("showMaskGraphic", &Mask::showMaskGraphic);
    c.Field("inverted", &Mask::inverted);
}

}  // namespace platform
