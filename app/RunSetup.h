// Small pieces every front end's set-up shares.
#pragma once

#include <filesystem>

namespace dockyard {

// Next to the program when installed, else the source tree it was built from.
std::filesystem::path DefaultAssetsFolder();
// Every engine, game, tutorial and demo component with the class registry.
void RegisterAllComponents();

}  // namespace dockyard
