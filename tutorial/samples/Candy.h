// One candy of the match-three sample: a swipe on it swaps it with its neighbour along the
// swipe's axis, and both moves end by asking the manager for matches at their new places.
#pragma once

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class Candy : public platform::Component {
public:
    enum class CandyType { None = 0, Blue = 1, Red = 2, Green = 3, Purple = 4 };

    // Only equality matters.
    CandyType MyCandyType = CandyType::None;

    // Switches the collider off at once (no more rays, overlaps or presses) and destroys the
    // object a second later.
    void DestroyMe();

    void OnPointerPress() override;
    void OnPointerRelease() override;

    // The probe segment along the swipe: from 2.5 to 4.5 units from the centre.
    static constexpr float kProbeStart = 2.5f;
    static constexpr float kProbeLength = 2.0f;
    // The axis a swipe snaps to: (sign x, 0) within 60 degrees of horizontal, else (0, sign y);
    // 0 counts as positive, so a tap without movement points up.
    static platform::Vec2 SnapDirection(platform::Vec2 d);

    static void Describe(platform::ClassBuilder<Candy>& c);

private:
    void Move(platform::Vec2 direction);
    platform::Routine MoveToPos(platform::Ref<platform::SceneObject> object, platform::Vec3 target);

    platform::Vec2 startPos;
};

}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::Candy::CandyType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"None", 0}, {"Blue", 1}, {"Red", 2}, {"Green", 3}, {"Purple", 4}};
};
