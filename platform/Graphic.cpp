/*
 * Tests a screen point against the element's rectangle; the flag checks come first, and an object
 * without a RectTransform catches nothing.
 */
#include "platform/Graphic.h"

#include "platform/RectTransform.h"
#include "platform/SceneObject.h"

namespace platform {

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

bool Graphic::CatchesPointer(Vec2 screen) const {
    if (!raycastTarget || !IsActiveAndEnabled()) return false;
    const RectTransform* rt = GetRectTransform();
    return rt && rt->Rect().Contains(screen);
}

}  // namespace platform
