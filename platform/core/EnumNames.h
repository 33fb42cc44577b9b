// Names of an enum's values, for scene files and log lines:
//   template <> struct EnumNames<ItemColor> {
//       static constexpr std::pair<const char*, int> values[] = {{"Default", 0}, {"Blue", 1}};
//   };
// Kept apart from the field reader so an enum's header stays light.
#pragma once

#include <type_traits>
#include <utility>

namespace platform {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

template <class E>
const char* EnumName(E value) {
    for (const auto& [name, v] : EnumNames<E>::values)
        if (v == static_cast<int>(value)) return name;
    return nullptr;
}

}  // namespace platform
