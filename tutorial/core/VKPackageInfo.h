// Name and version of the tutorial framework as a package, for authoring tools.
#pragma once

#include <string_view>

namespace dockyard {

struct VKPackageInfo {
    VKPackageInfo() = delete;
    static constexpr std::string_view PackageName = "VK Tutorial System";
    static constexpr std::string_view Version = "1.2.0";
};

}  // namespace dockyard
