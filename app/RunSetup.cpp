/*
 * Finds the assets folder, opens it as resources and registers the components, the steps a front
 * end needs before loading scenes.
 */
#include "app/RunSetup.h"

#include "app/demo/DemoScene.h"
#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/data/Resources.h"
#include "tutorial/Registration.h"

#ifndef DOCKYARD_ASSETS_DIR
#define DOCKYARD_ASSETS_DIR "assets"
#endif

namespace dockyard {

namespace fs = std::filesystem;

fs::path DefaultAssetsFolder() {
    std::error_code ec;
    // Where this link cannot be read, ec is set and the compiled-in folder is used; a program at
    // /opt/x/run looks for /opt/x/assets.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "assets", ec))
        return exe.parent_path() / "assets";
    return DOCKYARD_ASSETS_DIR;
}

std::unique_ptr<platform::Resources> OpenAssets(const fs::path& folder, std::string& error) {
    std::error_code ec;
    // With ec passed, a path that cannot be queried counts as missing instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        error = "the assets folder '" + folder.string() + "' does not exist";
        return nullptr;
    }
    auto resources = std::make_unique<platform::Resources>(folder);
    // Construction alone does not prove the settings were read, so a non-empty error discards the
    // object here.
    if (!resources->SettingsError().empty()) {
        error = resources->SettingsError();
        return nullptr;
    }
    return resources;
}

void RegisterAllComponents() {
    platform::RegisterEngineComponents();
    RegisterGameComponents();
    RegisterTutorialComponents();
    RegisterDemoComponents();
}

}  // namespace dockyard
