// The process-wide audio output. Every play is recorded (for tests and the headless runner)
// and written to the trace as "sound"; a front end that really mixes subscribes with SetOutput.
// A global pause silences all output: plays made while paused are recorded and traced with
// their paused flag, and never reach the output, not even once the pause ends, so that sound
// switched off does not burst out when it is switched back on.
//
// Main thread only, except IsPaused, which a mixer may read from its own thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/media/Assets.h"

namespace platform {

class Audio {
public:
    struct Play {
        std::string clip;  // the clip's name
        float volume = 1;
        float pitch = 1;
        double time = 0;  // game seconds of the current engine's clock, 0 without an engine
        bool paused = false;
        std::string source;  // the playing object's name, empty for a play without a source
    };
    // Receives every play that is not paused. The clip is shared so that a mixer can keep its
    // samples for as long as it plays them.
    using Output = std::function<void(const AssetRef<AudioClip>& clip, float volume, float pitch)>;

    // Plays `clip` once, mixing with whatever is already playing. `clip` must not be null.
    static void PlayOneShot(const AssetRef<AudioClip>& clip, float volume, float pitch,
                            std::string source = {});

    static void SetPaused(bool paused);
    static bool IsPaused();

    static void SetOutput(Output output);

    static const std::vector<Play>& RecordedPlays();
    static void ClearRecorded();
    // On by default; a front end that mixes for hours may turn it off to keep memory flat.
    static void SetRecording(bool on);
};

// Registers AudioSource with the class registry. Safe to call twice.
void RegisterMediaComponents();

}  // namespace platform
