// What the video panel costs: decoding the shipped clip's frames, stretching a frame into a
// render texture of the panel's default size (1080 x 1920), and the memory of that texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/VideoFile.h"
#include "platform/render/DrawList.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace {

std::shared_ptr<platform::VideoClip> ShippedClip() {
    auto clip = std::make_shared<platform::VideoClip>();
    std::string error;
    if (!platform::ReadVideo(DOCKYARD_ASSETS_DIR "/Videos/Tutorial.ogv", *clip, error))
        return nullptr;
    return clip;
}

void BM_VideoDecodeFrame(benchmark::State& state) {
    auto clip = ShippedClip();
    if (!clip) {
        state.SkipWithError("no clip");
        return;
    }
    platform::VideoDecoder decoder(clip);
    std::vector<std::uint8_t> rgba;
    std::string error;
    int frame = 0;
    for (auto _ : state) {
        decoder.DecodeFrame(frame, rgba, error);
        frame = (frame + 1) % clip->FrameCount();  // back to 0 restarts the decoder
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["pixels"] = clip->width * clip->height;
}
BENCHMARK(BM_VideoDecodeFrame);

void BM_RenderTextureBlit1080x1920(benchmark::State& state) {
    auto target = platform::RenderTexture::New(1080, 1920, 24);
    std::vector<std::uint8_t> frame(144 * 256 * 4, 200);
    for (auto _ : state) {
        target->Blit(frame.data(), 144, 256);
        benchmark::DoNotOptimize(target->rgba.data());
    }
    state.counters["bytes"] = static_cast<double>(target->Bytes());
}
BENCHMARK(BM_RenderTextureBlit1080x1920)->Unit(benchmark::kMillisecond);

// A frame of a full-screen raw image showing a 1080 x 1920 render texture, drawn offscreen at
// 540 x 960: with the texture drawn into before every frame (a new video frame: its pixels
// uploaded again) and with it unchanged.
void BM_RawImageOfRenderTexture(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    platform::Engine engine;
    engine.Screen() = {540, 960};
    platform::SceneObject& canvas = engine.GetScene().CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<platform::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    platform::SceneObject& screen = engine.GetScene().CreateObject("Video", &canvas);
    screen.AddComponent<platform::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    auto target = platform::RenderTexture::New(1080, 1920, 24);
    screen.AddComponent<platform::RawImage>()->texture = target;
    engine.Step(1.0 / 60);
    platform::OffscreenRenderer renderer;
    std::string error;
    if (!renderer.Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", 540, 960, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::DrawList list;
    platform::BuildDrawList(engine.GetScene(), {540, 960}, {}, list);
    renderer.Draw(list);
    renderer.Finish();
    for (auto _ : state) {
        if (changing) target->MarkChanged();
        renderer.Draw(list);
        renderer.Finish();
    }
}
BENCHMARK(BM_RawImageOfRenderTexture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
