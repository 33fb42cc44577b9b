// The screenshot mode: the engine's scene drawn offscreen (EGL, no display) and written to a
// PNG, with the same renderer the window uses.
#pragma once

#include <filesystem>
#include <string>

namespace platform {
class Engine;
class Resources;
}  // namespace platform

namespace dockyard {

// Draws the current frame at the engine's screen size; false with `error` set when offscreen
// drawing cannot start or the file cannot be written.
bool TakeScreenshot(platform::Engine& engine, const platform::Resources& resources,
                    const std::filesystem::path& file, std::string& error);

}  // namespace dockyard
