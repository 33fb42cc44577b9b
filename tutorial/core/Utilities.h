// Helpers of the tutorial framework's authoring tools; the running game does not need them.
#pragma once

#include <string>
#include <string_view>

namespace dockyard {

struct Utilities {
    Utilities() = delete;

    static constexpr std::string_view keys = "a0b1c2d3e4f56789";

    // Eight characters, each drawn uniformly from `keys` by the engine's random source.
    static std::string GetRandomKey();
};

}  // namespace dockyard
