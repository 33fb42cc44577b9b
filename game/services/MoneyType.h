// The two currencies.
#pragma once

#include <utility>

#include "platform/core/EnumNames.h"

namespace dockyard {
// Tells coins from gems; the name table below must carry the same numbers as the enumerators.
enum class MoneyType { Coin = 0, Gem = 1 };
}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::MoneyType> {
    static constexpr std::pair<const char*, int> values[] = {{"Coin", 0}, {"Gem", 1}};
};
