// The process-wide audio output. Every play is counted, the recent ones are kept (for tests
// and the headless runner), and each is written to the trace as "sound"; a front end that really
// mixes subscribes with SetOutput. A global pause silences all output: plays made while paused are
// recorded and traced with their paused flag, and never reach the output, not even once the pause
// ends, so that sound switched off does not burst out when it is switched back on.
//
// Main thread only, except IsPaused, which a mixer may read from its own thread.
#pragma once

#include <cstddef>
#include <cstdint>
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

    // How many recent plays are kept at least: the record keeps the last kKeptPlays to
    // 2 * kKeptPlays plays, oldest first, so that a long run does not grow it without bound.
    static constexpr std::size_t kKeptPlays = 4096;
    // The recent plays, oldest first: every play since the last ClearRecorded while fewer
    // than 2 * kKeptPlays, and never fewer than the last kKeptPlays.
    static const std::vector<Play>& RecordedPlays();
    // Every play recorded since the last ClearRecorded, kept or not.
    static std::uint64_t RecordedCount();
    static void ClearRecorded();
    // On by default; a front end that mixes for hours may turn it off to keep memory flat.
    static void SetRecording(bool on);
};

// Registers AudioSource with the class registry. Safe to call twice.
void RegisterMediaComponents();

}  // namespace platform
