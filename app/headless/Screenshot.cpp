/*
 * Renders the engine's current scene offscreen and saves it as a PNG: a draw list built from the
 * scene goes to a renderer made for this one picture, whose pixels are then read back.
 */
#include "app/headless/Screenshot.h"

#include "app/session/RenderSettings.h"
#include "platform/core/Engine.h"
#include "platform/data/Resources.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenRenderer.h"

namespace dockyard {

bool TakeScreenshot(platform::Engine& engine, const platform::Resources& resources,
                    const std::filesystem::path& file, std::string& error) {
    std::string fontError;
    auto font = resources.ResolveAsset(kFontAsset, fontError);
    if (!font) {
        error = fontError;
        return false;
    }
    // One size serves the renderer, the draw list and the PNG, so the pixels read back match the
    // dimensions written.
    const platform::ScreenSize size = engine.Screen();
    platform::OffscreenRenderer renderer;
    if (!renderer.Start(*font, size.width, size.height, error)) return false;
    platform::DrawList list;
    platform::BuildDrawList(engine.GetScene(),
                            {static_cast<float>(size.width), static_cast<float>(size.height)},
                            CurrentDrawOptions(), list);
    renderer.Draw(list);
    return platform::WritePng(file, size.width, size.height, renderer.ReadPixels(), error);
}

}  // namespace dockyard
