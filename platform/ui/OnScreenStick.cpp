#include "platform/ui/OnScreenStick.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void OnScreenStick::Describe(ClassBuilder<OnScreenStick>& c) {
    c.Field("horizontalAxis", &OnScreenStick::horizontalAxis)
        .Field("verticalAxis", &OnScreenStick::verticalAxis)
        .Field("radius", &OnScreenStick::radius)
        .Field("knob", &OnScreenStick::knob);
}

void OnScreenStick::Update() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    const Input& input = engine->GetInput();
    // Only a press that began on the stick's own base takes it; a finger sliding onto it
    // from elsewhere does not. Such a press belongs to the interface, so the world's view of
    // the pointer reads it as none.
    Graphic* pressed = input.InterfaceHeld() ? input.PressedUiElement() : nullptr;
    held_ = pressed && &pressed->Object() == &Object();
    if (!held_) {
        if (deflection_ != Vec2{}) Feed({});
        return;
    }
    const RectTransform* base = Object().GetComponent<RectTransform>();
    if (!base || !(radius > 0)) return;
    Vec2 offset = input.Position() - base->Rect().Center();
    const float length = offset.Length();
    if (length > radius) offset = offset * (radius / length);
    Feed(offset * (1.0f / radius));
}

void OnScreenStick::OnDisable() {
    held_ = false;
    Feed({});
}

void OnScreenStick::Feed(Vec2 deflection) {
    deflection_ = deflection;
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->GetInput().SetAxisFeed(horizontalAxis, deflection.x);
        engine->GetInput().SetAxisFeed(verticalAxis, deflection.y);
    }
    if (RectTransform* k = knob.Get()) k->SetAnchoredPosition(deflection * radius);
}

}  // namespace platform
