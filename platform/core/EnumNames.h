// Names of an enum's values, for scene files and log lines:
//   template <> struct EnumNames<ItemColor> {
//       static constexpr std::pair<const char*, int> values[] = {{"Default", 0}, {"Blue", 1}};
//   };
// An enum whose numbers mean nothing to an author (a colour) adds
//       static constexpr bool namesOnly = true;
// and a scene file must then give a name: a number there is refused, not read as a value.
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
constexpr bool EnumNamesOnly() {
    if constexpr (requires { EnumNames<E>::namesOnly; })
        return EnumNames<E>::namesOnly;
    else
        return false;
}

template <class E>
const char* EnumName(E value) {
    for (const auto& [name, v] : EnumNames<E>::values)
        if (v == static_cast<int>(value)) return name;
    return nullptr;
}

}  // namespace platform
