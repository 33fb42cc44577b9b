/*
 * Locates the program's assets folder, opens it as resources and registers the component classes.
 * The folder search and the failure message both build their places from one candidate list, so a
 * message names exactly the places that were searched. Lookups report trouble through error codes,
 * and a failed one ends in an empty path or nullptr.
 */
#include "app/session/RunSetup.h"

#include <system_error>
#include <vector>

#include "app/demo/DemoScene.h"
#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/data/Resources.h"
#include "tutorial/Registration.h"

namespace dockyard {

namespace fs = std::filesystem;

namespace {

// Where the running program looks, in order.
std::vector<fs::path> AssetsCandidates(const fs::path& programFolder) {
    // For a program in /opt/game/bin this gives /opt/game/bin/assets, then
    // /opt/game/share/dockyard/assets. OpenAssets indexes the first two entries, so the list must
    // keep at least two.
    return {programFolder / "assets",
            programFolder.parent_path() / "share" / "dockyard" / "assets"};
}

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

fs::path FindAssetsFolder(const fs::path& programFolder) {
    // An empty folder would turn the first candidate into the relative path "assets", which would
    // match whatever the working directory happens to hold.
    if (programFolder.empty()) return {};
    for (const fs::path& candidate : AssetsCandidates(programFolder)) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return candidate;
    }
    return {};
}

fs::path DefaultAssetsFolder() {
    return FindAssetsFolder(ProgramFolder());
}

std::unique_ptr<platform::Resources> OpenAssets(const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (folder.empty()) {
        const fs::path program = ProgramFolder();
        error = "no assets folder beside the program";
        if (!program.empty()) {
            const std::vector<fs::path> looked = AssetsCandidates(program);
            error += " ('" + looked[0].string() + "') or under its install prefix ('" +
                     looked[1].lexically_normal().string() + "')";
        }
        error += "; name one with --assets DIR";
        return nullptr;
    }
    if (!fs::is_directory(folder, ec)) {
        error = "the assets folder '" + folder.string() + "' does not exist";
        return nullptr;
    }
    auto resources = std::make_unique<platform::Resources>(folder);
    // The settings are checked after construction; on an error the new resources are destroyed as
    // the function returns.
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
