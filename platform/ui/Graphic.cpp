/*
 * Decides whether a graphic takes the pointer at a screen point, testing its own flags, then its
 * rectangle, then the masks. Without a RectTransform it catches nothing.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

bool Graphic::CatchesPointer(Vec2 screen) const {
    if (!raycastTarget || !IsActiveAndEnabled()) return false;
    const RectTransform* rt = GetRectTransform();
    if (!rt || !rt->Rect().Contains(screen)) return false;
    // A mask's hidden shape is not there for the pointer either.
    if (const Mask* own = Object().GetComponent<Mask>();
        own && !own->showMaskGraphic && own->IsMasking() &&
        static_cast<const Graphic*>(own->GetImage()) == this)
        return false;
    // PassesAll starts at the parent, so a mask on this same object blocks only its own hidden
    // image, in the test above; another graphic beside it can still catch.
    return Mask::PassesAll(Object(), screen);
}

void Graphic::Describe(ClassBuilder<Graphic>& c) {
    c.Field("color", &Graphic::color);
    c.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform
