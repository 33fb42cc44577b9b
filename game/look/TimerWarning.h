// The countdown's warning: in the level's last seconds the time label turns a warning colour
// and pulses, so a player sees the end coming without reading the digits. On the label's
// object; it reads the game loop's remaining time and leaves the label's text alone.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace dockyard {

class TimerWarning : public platform::Component {
public:
    platform::Ref<platform::Text> label;
    float warnBelow = 10;  // seconds left
    platform::Color warningColor{1.0f, 0.32f, 0.22f, 1};
    float pulseScale = 1.2f;   // the label's largest scale in a pulse
    float pulsePeriod = 0.5f;  // seconds per pulse

    bool IsWarning() const { return warning; }

    static void Describe(platform::ClassBuilder<TimerWarning>& c);

protected:
    void Start() override;
    void Update() override;

private:
    platform::Color normalColor;
    platform::Vec3 normalScale = platform::Vec3::One();
    bool warning = false;
    double warningBegan = 0;
};

}  // namespace dockyard
