#include "platform/ui/Graphic.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

bool Graphic::CatchesPointer(Vec2 screen) const {
    if (!raycastTarget || !IsActiveAndEnabled()) return false;
    const RectTransform* rt = GetRectTransform();
    return rt && rt->Rect().Contains(screen);
}

void Graphic::Describe(ClassBuilder<Graphic>& c) {
    c.Field("color", &Graphic::color);
    c.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace platform
