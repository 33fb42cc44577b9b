// Base of the visible UI elements (image, raw image, text label): a colour and whether the
// element catches the pointer. Its rectangle is the RectTransform on the same object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;

class Graphic : public Component {
public:
    Color color;
    // A raycast target under the pointer takes the press, even when fully transparent, so
    // invisible images work as click blockers.
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // Active, enabled, a raycast target, its rectangle holds the screen point, and the masks
    // above it let it show there (see Mask).
    bool CatchesPointer(Vec2 screen) const;

    static void Describe(ClassBuilder<Graphic>& c);
};

}  // namespace platform
