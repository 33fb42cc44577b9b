#include "platform/media/Audio.h"

#include <atomic>
#include <cassert>
#include <utility>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioSource.h"

namespace platform {
namespace {

// A mixer's thread reads the pause flag, so it stays out of the runtime's parts (made on first
// use, replaced by a reset); the reset that destroys the part switches it back off.
std::atomic<bool> paused{false};

struct AudioState {
    ~AudioState() { paused.store(false); }
    Audio::Output output;
    std::vector<Audio::Play> recorded;
    std::uint64_t recordedCount = 0;
    bool recording = true;
};

AudioState& State() {
    return Runtime::Part<AudioState>();
}

}  // namespace

void Audio::PlayOneShot(const AssetRef<AudioClip>& clip, float volume, float pitch,
                        std::string source) {
    assert(clip && "Audio::PlayOneShot needs a clip; AudioSource reports a missing one");
    if (!clip) return;
    AudioState& state = State();
    bool paused = platform::paused.load();
    Engine* engine = Engine::CurrentOrNull();
    double time = engine ? engine->GetClock().Time() : 0.0;
    if (state.recording) {
        // Dropping the older half at once keeps a play's cost constant and the record
        // contiguous, so RecordedPlays stays a plain vector.
        if (state.recorded.size() >= 2 * kKeptPlays)
            state.recorded.erase(state.recorded.begin(),
                                 state.recorded.begin() + static_cast<std::ptrdiff_t>(kKeptPlays));
        state.recorded.push_back({clip->name, volume, pitch, time, paused, std::move(source)});
        ++state.recordedCount;
    }

    Trace::Fields fields{{"clip", clip->name}, {"volume", volume}, {"pitch", pitch}};
    if (paused) fields["paused"] = true;
    Trace::Event("sound", fields);

    if (!paused && state.output) {
        // A copy: the output may replace itself while it runs.
        Output output = state.output;
        output(clip, volume, pitch);
    }
}

void Audio::SetPaused(bool on) {
    State();  // the part exists, so that a reset switches the pause off again
    paused.store(on);
}
bool Audio::IsPaused() {
    return paused.load();
}

void Audio::SetOutput(Output output) {
    State().output = std::move(output);
}

const std::vector<Audio::Play>& Audio::RecordedPlays() {
    return State().recorded;
}
std::uint64_t Audio::RecordedCount() {
    return State().recordedCount;
}
void Audio::ClearRecorded() {
    State().recorded.clear();
    State().recordedCount = 0;
}
void Audio::SetRecording(bool on) {
    State().recording = on;
}

void RegisterMediaComponents() {
    ClassRegistry::Global().Register<AudioSource>("AudioSource");
}

}  // namespace platform
