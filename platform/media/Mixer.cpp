#include "platform/media/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

Mixer::Mixer(int sampleRate, int channels)
    : sampleRate_(std::max(sampleRate, 1)),
      channels_(std::clamp(channels, 1, 2)),
      limiterRelease_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * sampleRate_)))) {}

void Mixer::Play(AssetRef<AudioClip> clip, float volume, float pitch) {
    // The negated comparisons also reject NaN, which a plain "<= 0" would let through.
    if (!clip || clip->samples.empty() || clip->channels <= 0 || clip->sampleRate <= 0 ||
        !(pitch > 0) || !(volume > 0))
        return;
    Voice v;
    // Clip frames to advance per output frame: a 44100 Hz clip at pitch 1 into 48000 Hz output
    // steps 0.91875, and at pitch 2 it steps 1.8375.
    v.step = static_cast<double>(pitch) * clip->sampleRate / sampleRate_;
    v.volume = volume;
    v.clip = std::move(clip);
    std::lock_guard lock(mutex_);
    voices_.push_back(std::move(v));
}

void Mixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

int Mixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

// Frame 2.25 gives 0.75 of frame 2 plus 0.25 of frame 3. Past the last frame the neighbour reads
// as 0, so the end blends into silence.
float Mixer::Sample(const AudioClip& clip, int channel, double frame) {
    const auto frames = static_cast<std::int64_t>(clip.samples.size()) / clip.channels;
    auto at = [&](std::int64_t f) {
        if (f < 0 || f >= frames) return 0.0f;
        return clip.samples[static_cast<std::size_t>(f * clip.channels + channel)];
    };
    auto whole = static_cast<std::int64_t>(std::floor(frame));
    float t = static_cast<float>(frame - static_cast<double>(whole));
    return at(whole) * (1 - t) + at(whole + 1) * t;
}

void Mixer::Limit(float* frame) {
    // No look-ahead: the gain falls within the frame that would pass the ceiling (so nothing
    // is ever cut off), then rises back smoothly; the same gain on every channel keeps the
    // stereo image.
    // The reduction, not the gain, decays: a float gain just below 1 would stall a few steps
    // short of it and leave later quiet sounds a hair too soft.
    limiterCut_ *= limiterRelease_;
    if (limiterCut_ < 1e-7f) limiterCut_ = 0;
    float peak = 0;
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
    if (peak * (1 - limiterCut_) > kLimit) limiterCut_ = 1 - kLimit / peak;
    if (limiterCut_ == 0) return;
    const float gain = 1 - limiterCut_;
    for (int c = 0; c < channels_; ++c) frame[c] = std::clamp(frame[c] * gain, -kLimit, kLimit);
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0f);
    std::lock_guard lock(mutex_);
    const double fadeFrames = std::max(1.0, kFadeSeconds * sampleRate_);
    const auto masterStep = static_cast<float>(1.0 / fadeFrames);
    for (int i = 0; i < frames; ++i) {
        master_ =
            paused_ ? std::max(0.0f, master_ - masterStep) : std::min(1.0f, master_ + masterStep);
        if (master_ <= 0) break;  // silent and held: the plays wait for the pause to end
        float* frame = out + static_cast<std::ptrdiff_t>(i) * channels_;
        for (Voice& v : voices_) {
            const AudioClip& clip = *v.clip;
            const double length =
                static_cast<double>(clip.samples.size() / static_cast<std::size_t>(clip.channels));
            if (v.position >= length) continue;
            // Fades over the first and last few milliseconds of what is heard.
            double outFramesIn = v.position / v.step;
            double outFramesLeft = (length - v.position) / v.step;
            auto gain = static_cast<float>(
                std::min({1.0, outFramesIn / fadeFrames, outFramesLeft / fadeFrames}));
            gain *= v.volume * master_;
            for (int c = 0; c < channels_; ++c) {
                int source = clip.channels == 1 ? 0 : std::min(c, clip.channels - 1);
                float s = Sample(clip, source, v.position);
                if (channels_ == 1 && clip.channels > 1)
                    s = 0.5f * (s + Sample(clip, 1, v.position));
                frame[c] += s * gain;
            }
            v.position += v.step;
        }
        Limit(frame);
    }
    std::erase_if(voices_, [](const Voice& v) {
        return v.position >= static_cast<double>(v.clip->samples.size() /
                                                 static_cast<std::size_t>(v.clip->channels));
    });
}

}  // namespace platform
