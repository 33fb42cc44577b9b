// The colour of a tile, block or passenger. Material tables are indexed by the value.
#pragma once

#include <utility>

#include "platform/core/EnumNames.h"

namespace dockyard {
enum class ItemColor {
    Default = 0,
    Blue = 1,
    Red = 2,
    Orange = 3,
    Purple = 4,
    Green = 5,
    Yellow = 6,
    DarkBlue = 7,
    Brown = 8
};

// The colour-blind symbol of a colour: one shape per colour, none for the plain Default.
inline int SymbolOf(ItemColor color) {
    return color == ItemColor::Default ? -1 : static_cast<int>(color) - 1;
}
}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::ItemColor> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Default", 0}, {"Blue", 1},   {"Red", 2},      {"Orange", 3}, {"Purple", 4},
        {"Green", 5},   {"Yellow", 6}, {"DarkBlue", 7}, {"Brown", 8}};
    // A colour's number is easily taken for another's: a level names its colours.
    static constexpr bool namesOnly = true;
};
