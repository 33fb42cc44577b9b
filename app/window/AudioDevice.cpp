/*
 * Plays the engine's sounds through SDL: Audio hands each play to the mixer, and SDL calls Fill on
 * its own thread whenever it needs another block. Open sets up the subsystem, device, mixer and
 * output in that order and starts playback last. Close detaches the output first and serves both
 * the destructor and a failed Open. The mixer must exist for as long as the callback can run.
 */
#include "app/window/AudioDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/media/Audio.h"

namespace dockyard {

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() {
    Close();
}

namespace {

// Without a sound server and without a sound card, opening ALSA only makes the library print
// its own complaints; tell the player once instead.
bool NothingToPlayOn() {
    // A driver named by the user is tried as it is, since it may need neither server nor card.
    if (const char* forced = std::getenv("SDL_AUDIODRIVER"); forced && *forced) return false;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(runtime) / socket, ec)) return false;
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards) std::getline(cards, first);
    // A missing cards file counts as no card, as does ALSA's own "no soundcards" line.
    return !cards || first.find("no soundcards") != std::string::npos;
}

}  // namespace

bool AudioDevice::Open() {
    if (NothingToPlayOn()) {
        std::fprintf(stderr,
                     "dockyard: no audio device (no sound server or card); the game runs silent\n");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "dockyard: no audio device (%s); the game runs silent\n",
                     SDL_GetError());
        return false;
    }
    // Set before the device is opened, so that Close also shuts the subsystem down when opening
    // fails.
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Fill;
    want.userdata = this;
    // The mixer works at whatever rate and channel count the device takes.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (!device_ || have.format != AUDIO_F32SYS || have.channels < 1 || have.channels > 2) {
        std::fprintf(stderr, "dockyard: no audio device (%s); the game runs silent\n",
                     device_ ? "no float output" : SDL_GetError());
        Close();
        return false;
    }
    // SDL opens a device paused, so Fill cannot run before mixer_ is set; the unpausing below must
    // stay after this.
    mixer_ = std::make_unique<platform::Mixer>(have.freq, have.channels);
    // A session that plays for hours keeps no record of its plays.
    platform::Audio::SetRecording(false);
    platform::Audio::SetOutput(
        [mixer = mixer_.get()](const platform::AssetRef<platform::AudioClip>& clip, float volume,
                               float pitch) { mixer->Play(clip, volume, pitch); });
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// A second call does nothing, because each step is guarded or harmless when already done.
void AudioDevice::Close() {
    if (device_) {
        platform::Audio::SetOutput(nullptr);
        SDL_CloseAudioDevice(device_);  // waits for the callback to finish
        device_ = 0;
    }
    // Only after the device is closed and the output cleared, as both use the mixer through plain
    // pointers.
    mixer_.reset();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

void AudioDevice::Fill(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    platform::Mixer& mixer = *device->mixer_;
    // Read once per block, so a pause takes hold at the next block: about 21 ms for 1024 frames at
    // 48000 Hz.
    mixer.SetPaused(platform::Audio::IsPaused());
    // Bytes to frames: 8192 bytes are 2048 floats, or 1024 stereo frames.
    mixer.Mix(reinterpret_cast<float*>(stream),
              bytes / static_cast<int>(sizeof(float)) / mixer.Channels());
}

}  // namespace dockyard
