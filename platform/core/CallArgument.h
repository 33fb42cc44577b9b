// The argument a bound call passes (a delayed call, a button binding); most take none.
#pragma once

#include <string>
#include <variant>

namespace platform {

using CallArgument = std::variant<std::monostate, bool, int, float, std::string>;

}  // namespace platform
