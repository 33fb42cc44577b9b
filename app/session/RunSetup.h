// Small pieces every front end's set-up shares.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class Resources;
}

namespace dockyard {

// The assets of a program in `programFolder`: "assets" beside it (a build folder links the
// source tree's there), else "share/dockyard/assets" under the install prefix it sits in
// ("bin"'s parent). Empty when neither is a folder.
std::filesystem::path FindAssetsFolder(const std::filesystem::path& programFolder);
// FindAssetsFolder for this program; empty when it has none.
std::filesystem::path DefaultAssetsFolder();
// The assets folder opened as resources with its project settings read; nullptr with `error`
// set (one line naming the folder or the settings file) when it is missing or broken. An
// empty `folder` is a program that found no assets of its own.
std::unique_ptr<platform::Resources> OpenAssets(const std::filesystem::path& folder,
                                                std::string& error);
// Every engine, game, tutorial and demo component with the class registry.
void RegisterAllComponents();

}  // namespace dockyard
