// Rendering without any display: an EGL context of its own, a multisampled framebuffer of a
// fixed size and the GL renderer. Screenshots, pixel tests and benchmarks draw through it
// with the same GL code the window uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"

namespace platform {

class EglContext;

class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False with `error` set when EGL, the framebuffer or the renderer cannot start.
    bool Start(const std::filesystem::path& fontFile, int width, int height, std::string& error);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }
    const std::string& Description() const { return description_; }

    void Draw(const DrawList& list);
    void ClearOnly(const DrawList& list);
    // Waits until the GPU (or the software rasteriser) has finished the frame.
    void Finish();
    // The last frame as RGBA, rows from the top.
    const std::vector<std::uint8_t>& ReadPixels();

private:
    std::unique_ptr<EglContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
    int width_ = 0, height_ = 0, samples_ = 0;
    unsigned drawFramebuffer_ = 0, resolveFramebuffer_ = 0;
    unsigned colorBuffer_ = 0, depthBuffer_ = 0, resolveBuffer_ = 0;
    std::string description_;
    std::vector<std::uint8_t> pixels_, row_;
};

// Writes RGBA pixels (rows from the top) to a PNG file; false with `error` naming the file.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace platform
