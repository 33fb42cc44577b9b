// One waypoint of the pointing hand: a target object (followed as it moves), an offset in
// world units, and the gesture shown on arrival.
#pragma once

#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class RecordBuilder;
}

namespace dockyard {

// Normal: open hand; Holding: pressed while travelling on (a drag); Click: one press;
// DoubleClick: two presses.
enum class HandEventType { Normal = 0, Holding = 1, Click = 2, DoubleClick = 3 };

struct HandPointStruct {
    platform::Ref<platform::SceneObject> Point;
    platform::Vec3 Offset;
    dockyard::HandEventType HandEventType = dockyard::HandEventType::Normal;

    static void Describe(platform::RecordBuilder<HandPointStruct>& r);
};

}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::HandEventType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Normal", 0}, {"Holding", 1}, {"Click", 2}, {"DoubleClick", 3}};
};
