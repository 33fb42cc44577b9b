// A stick drawn on the screen for touch screens: a press that begins on its own graphic (the
// base) and is held deflects it; the deflection, up to `radius` pixels from the base's centre,
// feeds two named input axes from -1 to 1, added to the keys. The knob (a child, optional)
// follows the finger; letting go feeds 0 and brings it back.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class RectTransform;

class OnScreenStick : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    // The full deflection, in screen pixels.
    float radius = 120;
    Ref<RectTransform> knob;

    // The deflection fed now, each axis -1..1.
    Vec2 Deflection() const { return deflection_; }

    static void Describe(ClassBuilder<OnScreenStick>& c);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Feed(Vec2 deflection);

    bool held_ = false;
    Vec2 deflection_;
};

}  // namespace platform
