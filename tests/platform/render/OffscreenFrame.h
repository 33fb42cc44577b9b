// The render suites' offscreen frame: a test skips itself where there is no offscreen GL,
// starts the renderer at the screen's size, draws a scene into it and reads its pixels back by
// screen point. With DOCKYARD_RENDER_DIR naming a folder, a frame drawn with a name is also
// written there as a PNG, to look at.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/EglContext.h"
#include "platform/render/OffscreenRenderer.h"

namespace rendertest {

class OffscreenFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!platform::EglContext::Create(error)) GTEST_SKIP() << "no offscreen GL: " << error;
    }

    // Starts the renderer at this size, or keeps the one already running at it.
    void StartFrame(int width, int height) {
        if (renderer_ && renderer_->Width() == width && renderer_->Height() == height) return;
        renderer_ = std::make_unique<platform::OffscreenRenderer>();
        std::string error;
        if (!renderer_->Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", width, height,
                              error)) {
            renderer_.reset();
            ADD_FAILURE() << "the offscreen renderer does not start: " << error;
        }
    }
    bool FrameStarted() const { return renderer_ != nullptr; }
    int FrameWidth() const { return renderer_ ? renderer_->Width() : 0; }
    int FrameHeight() const { return renderer_ ? renderer_->Height() : 0; }

    // Draws the scene as it stands over the whole frame and reads the pixels back.
    void DrawScene(const platform::Scene& scene, const platform::DrawOptions& options,
                   const std::string& name = "") {
        ASSERT_TRUE(renderer_) << "StartFrame first";
        platform::DrawList list;
        platform::BuildDrawList(
            scene, {static_cast<float>(FrameWidth()), static_cast<float>(FrameHeight())}, options,
            list);
        renderer_->Draw(list);
        pixels_ = renderer_->ReadPixels();
        const char* folder = std::getenv("DOCKYARD_RENDER_DIR");
        if (folder && !name.empty()) {
            std::string error;
            platform::WritePng(std::string(folder) + "/" + name + ".png", FrameWidth(),
                               FrameHeight(), pixels_, error);
        }
    }

    // The RGBA pixel at screen point (x, y) from the bottom-left corner, clamped to the frame;
    // black before anything is drawn.
    const std::uint8_t* At(int x, int y) const {
        static const std::uint8_t kNone[4] = {0, 0, 0, 0};
        if (pixels_.empty()) return kNone;
        x = std::clamp(x, 0, FrameWidth() - 1);
        y = std::clamp(y, 0, FrameHeight() - 1);
        return pixels_.data() +
               (static_cast<std::size_t>(FrameHeight() - 1 - y) * FrameWidth() + x) * 4;
    }

    std::unique_ptr<platform::OffscreenRenderer> renderer_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace rendertest
