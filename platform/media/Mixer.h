// Our own sound mixer: one-shots, many at once, each at its volume and pitch (played faster or
// slower by resampling, so pitch 2 lasts half as long), a global pause, and short fades at
// every clip's start and end and at pause so nothing clicks. Overlapping loud plays go through
// a limiter rather than being cut off at full scale: the gain drops at once to keep the peak at
// kLimit and recovers over kReleaseSeconds, so a mix that stays below kLimit passes bit for bit.
// No device here: a front end calls Mix from its audio callback; tests call it on a buffer.
//
// Play and SetPaused may be called from one thread while another mixes.
#pragma once

#include <mutex>
#include <vector>

#include "platform/media/Assets.h"

namespace platform {

class Mixer {
public:
    // Length of the fades, in seconds of output.
    static constexpr double kFadeSeconds = 0.004;
    // The limiter's ceiling (about -0.4 dB below full scale) and how long its gain takes to
    // come most of the way back (to within 1/e) after a peak.
    static constexpr float kLimit = 0.95f;
    static constexpr double kReleaseSeconds = 0.08;

    // `channels` is 1 or 2 (interleaved output).
    explicit Mixer(int sampleRate = 48000, int channels = 2);

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }

    // Starts `clip` at once; an empty clip, a pitch of 0 or less, or no volume plays nothing.
    void Play(AssetRef<AudioClip> clip, float volume, float pitch);
    // Paused output fades to silence and the plays wait where they are until it ends.
    void SetPaused(bool paused);
    // Plays still sounding.
    int ActiveVoices() const;

    // Writes `frames` frames of output (channels() samples each), mixed and limited to
    // -kLimit..kLimit.
    void Mix(float* out, int frames);

private:
    struct Voice {
        AssetRef<AudioClip> clip;
        float volume = 1;
        double position = 0;  // in the clip's frames
        double step = 1;      // clip frames per output frame
    };
    // One clip sample at a fractional frame, linearly interpolated; 0 outside the clip.
    static float Sample(const AudioClip& clip, int channel, double frame);
    // One output frame through the limiter.
    void Limit(float* frame);

    int sampleRate_, channels_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    bool paused_ = false;
    float master_ = 1;      // the pause fade's gain
    float limiterCut_ = 0;  // 1 - the limiter's gain
    float limiterRelease_;  // per frame: the share of the gain's reduction that remains
};

}  // namespace platform
