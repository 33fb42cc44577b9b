// The framework's enums, with their names for scene files.
#pragma once

#include <utility>

#include "platform/core/EnumNames.h"

namespace dockyard {

// Kind and colour of a framework log message.
enum class DebugType { None = 0, Normal = 1, Info = 2, Successful = 3, Error = 4 };

// How a stage starts or ends.
enum class TriggerType {
    None = 0,
    AutomaticRun = 1,
    Collision = 2,
    ButtonClick = 3,
    Event = 4,
    Distance = 5,
    ManualCall = 6
};

// Which moment of its object a TutorialEventTrigger reports.
enum class EventType {
    None = 0,
    Enabled = 1,
    Disabled = 2,
    Destroyed = 3,
    Clicked = 4,
    ManualCall = 5
};

}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::DebugType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"None", 0}, {"Normal", 1}, {"Info", 2}, {"Successful", 3}, {"Error", 4}};
};

template <>
struct platform::EnumNames<dockyard::TriggerType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"None", 0},  {"AutomaticRun", 1}, {"Collision", 2}, {"ButtonClick", 3},
        {"Event", 4}, {"Distance", 5},     {"ManualCall", 6}};
};

template <>
struct platform::EnumNames<dockyard::EventType> {
    static constexpr std::pair<const char*, int> values[] = {{"None", 0},     {"Enabled", 1},
                                                             {"Disabled", 2}, {"Destroyed", 3},
                                                             {"Clicked", 4},  {"ManualCall", 5}};
};
