/*
 * Lets a web page pull the game's sound: one exported call sets up a stereo mixer and returns its
 * sample buffer, and the other refills that buffer block by block.
 */
#include "app/web/PageAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/media/Audio.h"
#include "platform/media/Mixer.h"

namespace dockyard {
namespace {

struct PageSound {
    std::unique_ptr<platform::Mixer> mixer;
    std::vector<float> block;
};

PageSound& Sound() {
    static PageSound sound;
    return sound;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* dockyard_audio_start(int sampleRate, int frames) {
    PageSound& s = Sound();
    // A second start returns null and leaves the running mixer as it is. The output callback below
    // holds a plain pointer to that mixer, so it must not be replaced.
    if (s.mixer || sampleRate < 8000 || frames < 1 || frames > 16384) return nullptr;
    s.mixer = std::make_unique<platform::Mixer>(sampleRate, 2);
    // Two floats per frame: 128 frames make 256.
    s.block.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    // A page that plays for hours keeps no record of its plays.
    platform::Audio::SetRecording(false);
    platform::Audio::SetOutput(
        [mixer = s.mixer.get()](const platform::AssetRef<platform::AudioClip>& clip, float volume,
                                float pitch) { mixer->Play(clip, volume, pitch); });
    return s.block.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void dockyard_audio_mix(int frames) {
    PageSound& s = Sound();
    if (!s.mixer) return;
    // Keeps the mix within the buffer allocated at the start.
    frames = std::clamp(frames, 0, static_cast<int>(s.block.size() / 2));
    s.mixer->SetPaused(platform::Audio::IsPaused());
    s.mixer->Mix(s.block.data(), frames);
}

}  // namespace dockyard
