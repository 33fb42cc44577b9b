#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/media/Mixer.h"

namespace {

using namespace platform;

constexpr int kRate = 48000;

// A steady level, so the mix's level reads straight off the samples.
AssetRef<AudioClip> Constant(float level, int frames, int channels = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = kRate;
    clip->channels = channels;
    clip->samples.assign(static_cast<std::size_t>(frames * channels), level);
    return clip;
}

std::vector<float> MixFrames(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames * mixer.Channels()));
    // In callback-sized pieces, as a device asks for them.
    for (int done = 0; done < frames; done += 512)
        mixer.Mix(out.data() + done * mixer.Channels(), std::min(512, frames - done));
    return out;
}

// Frames (of a mono mix) that carry any sound.
int Audible(const std::vector<float>& mono) {
    int last = -1;
    for (std::size_t i = 0; i < mono.size(); ++i)
        if (std::fabs(mono[i]) > 1e-6f) last = static_cast<int>(i);
    return last + 1;
}

TEST(MixerTest, TwoOverlappingPlaysAtDifferentPitchesAddUpAndPitchTwoHalvesTheLength) {
    Mixer mixer(kRate, 1);
    auto clip = Constant(0.25f, 9600);  // 0.2 s
    mixer.Play(clip, 1.0f, 1.0f);
    mixer.Play(clip, 0.8f, 2.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 2);
    std::vector<float> out = MixFrames(mixer, 12000);

    // The whole sound lasts as long as the slower play; the faster one ends halfway.
    EXPECT_NEAR(Audible(out), 9600, 2);
    EXPECT_NEAR(out[2400], 0.25f + 0.8f * 0.25f, 1e-4f);  // both
    EXPECT_NEAR(out[7200], 0.25f, 1e-4f);                 // the pitch-1 play alone
    EXPECT_EQ(mixer.ActiveVoices(), 0);

    Mixer alone(kRate, 1);
    alone.Play(clip, 1.0f, 2.0f);
    EXPECT_NEAR(Audible(MixFrames(alone, 12000)), 4800, 2);
}

TEST(MixerTest, ClipsFadeInAndOutWithoutAJump) {
    Mixer mixer(kRate, 2);
    auto clip = Constant(0.9f, 4800);
    mixer.Play(clip, 1.0f, 1.0f);
    std::vector<float> out = MixFrames(mixer, 6000);
    // Left and right alike for a mono clip; no step between neighbours near either end.
    float largest = 0;
    for (std::size_t i = 2; i < out.size(); i += 2) {
        EXPECT_EQ(out[i], out[i + 1]);
        largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
    }
    EXPECT_LT(largest, 0.01f);
    EXPECT_NEAR(out[2 * 2400], 0.9f, 1e-4f);
}

TEST(MixerTest, PauseFadesToSilenceAndHoldsThePlaysUntilItEnds) {
    Mixer mixer(kRate, 1);
    mixer.Play(Constant(0.5f, 4800), 1.0f, 1.0f);
    MixFrames(mixer, 1000);
    mixer.SetPaused(true);
    std::vector<float> paused = MixFrames(mixer, 48000);
    EXPECT_EQ(Audible(std::vector<float>(paused.begin() + 400, paused.end())), 0);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    mixer.SetPaused(false);
    std::vector<float> resumed = MixFrames(mixer, 6000);
    // What was left of the clip after the fade-out plays on, then ends.
    EXPECT_NEAR(resumed[1000], 0.5f, 1e-4f);
    EXPECT_GT(Audible(resumed), 3000);
    EXPECT_LT(Audible(resumed), 4000);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(MixerTest, LoudMixesAreClampedAndSilentPlaysAreDropped) {
    Mixer mixer(kRate, 1);
    auto clip = Constant(0.8f, 4800);
    for (int i = 0; i < 8; ++i) mixer.Play(clip, 1.0f, 1.0f);
    mixer.Play(clip, 0.0f, 1.0f);
    mixer.Play(clip, 1.0f, 0.0f);
    mixer.Play(nullptr, 1.0f, 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 8);
    std::vector<float> out = MixFrames(mixer, 4800);
    EXPECT_EQ(out[2400], 1.0f);
}

}  // namespace
