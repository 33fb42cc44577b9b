// Small pieces every front end's set-up shares.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class Resources;
}

namespace dockyard {

// Next to the program when installed, else the source tree it was built from.
std::filesystem::path DefaultAssetsFolder();
// The assets folder opened as resources with its project settings read; nullptr with `error`
// set (one line naming the folder or the settings file) when it is missing or broken.
std::unique_ptr<platform::Resources> OpenAssets(const std::filesystem::path& folder,
                                                std::string& error);
// Every engine, game, tutorial and demo component with the class registry.
void RegisterAllComponents();

}  // namespace dockyard
