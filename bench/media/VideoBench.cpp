// What the video panel costs: decoding the shipped clip's frames, stretching a frame into a
// render texture of the panel's default size (1080 x 1920), and the memory of that texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/VideoFile.h"
#include "platform/render/RenderTexture.h"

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

}  // namespace
