#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/SoundFile.h"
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

TEST(MixerTest, LoudMixesAreLimitedBelowFullScaleAndSilentPlaysAreDropped) {
    Mixer mixer(kRate, 1);
    auto clip = Constant(0.8f, 4800);
    for (int i = 0; i < 8; ++i) mixer.Play(clip, 1.0f, 1.0f);
    mixer.Play(clip, 0.0f, 1.0f);
    mixer.Play(clip, 1.0f, 0.0f);
    mixer.Play(nullptr, 1.0f, 1.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 8);
    std::vector<float> out = MixFrames(mixer, 4800);
    // A steady 6.4 held at the ceiling, not cut off at full scale.
    EXPECT_FLOAT_EQ(out[2400], Mixer::kLimit);
    for (float s : out) ASSERT_LE(std::fabs(s), Mixer::kLimit);
}

// The game's own sounds, as the win plays them: the last passenger's jump and its splash, the
// boat filled, the win and the celebration once the panel shows.
struct Cue {
    const char* clip;
    float volume;
    double at;  // seconds
};

AssetRef<AudioClip> Sound(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    std::string error;
    const std::string path = DOCKYARD_SOURCE_DIR "/assets/Sounds/" + name + ".wav";
    EXPECT_TRUE(ReadSound(path, *clip, error)) << error;
    return clip;
}

// Mono output at the clips' own rate, so each output sample is a clip sample times its volume
// (pitch 1, no interpolation); the plays start at their cues.
std::vector<float> MixCues(Mixer& mixer,
                           const std::vector<std::pair<AssetRef<AudioClip>, Cue>>& cues,
                           int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    int done = 0;
    for (int next = 0; done < frames;) {
        while (next < static_cast<int>(cues.size()) &&
               std::lround(cues[static_cast<std::size_t>(next)].second.at * mixer.SampleRate()) <=
                   done) {
            const auto& [clip, cue] = cues[static_cast<std::size_t>(next++)];
            mixer.Play(clip, cue.volume, 1.0f);
        }
        int piece = 128;
        if (next < static_cast<int>(cues.size()))
            piece = std::min<int>(
                piece, static_cast<int>(std::lround(cues[static_cast<std::size_t>(next)].second.at *
                                                    mixer.SampleRate())) -
                           done);
        piece = std::min(std::max(piece, 1), frames - done);
        mixer.Mix(out.data() + done, piece);
        done += piece;
    }
    return out;
}

TEST(MixerTest, TheWinsSoundsTogetherStayBelowFullScaleAndQuietSoundsKeepTheirLevel) {
    const std::vector<std::vector<Cue>> wins = {
        // All at once: the loudest the win can be.
        {{"Jump2", 1, 0},
         {"WaterSplash", 0.6f, 0},
         {"BoatCompleted", 1, 0},
         {"Win", 1, 0},
         {"Celebrate", 1, 0}},
        // Staggered, as the frames of a win spread them.
        {{"Jump2", 1, 0},
         {"WaterSplash", 0.6f, 0.05},
         {"BoatCompleted", 1, 0.1},
         {"Win", 1, 0.12},
         {"Celebrate", 1, 0.3}},
    };
    for (const std::vector<Cue>& win : wins) {
        std::vector<std::pair<AssetRef<AudioClip>, Cue>> cues;
        for (const Cue& cue : win) cues.emplace_back(Sound(cue.clip), cue);
        const int rate = cues.front().first->sampleRate;
        // A quiet step a second after the loudest of it has passed.
        cues.emplace_back(Sound("Step"), Cue{"Step", 0.3f, 2.0});
        const int frames = rate * 3;

        // The plain sum of the plays: past full scale somewhere, or this mix shows nothing.
        std::vector<float> sum(static_cast<std::size_t>(frames), 0.0f);
        for (const auto& [clip, cue] : cues) {
            const auto start = static_cast<std::size_t>(std::lround(cue.at * rate));
            for (std::size_t i = 0; i < clip->samples.size() && start + i < sum.size(); ++i)
                sum[start + i] += clip->samples[i] * cue.volume;
        }
        float sumPeak = 0;
        for (float s : sum) sumPeak = std::max(sumPeak, std::fabs(s));
        ASSERT_GT(sumPeak, 1.2f) << "the win's sounds no longer overlap loudly";

        Mixer mixer(rate, 1);
        std::vector<float> out = MixCues(mixer, cues, frames);
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, Mixer::kLimit) << win[4].at;
        // Held down, not muted.
        EXPECT_GT(peak, 0.9f * Mixer::kLimit) << win[4].at;

        // The step, between its fades, is its samples at its volume, bit for bit.
        const AudioClip& step = *cues.back().first;
        const auto stepStart = static_cast<std::size_t>(2 * rate);
        const auto fade = static_cast<std::size_t>(std::ceil(Mixer::kFadeSeconds * rate)) + 1;
        ASSERT_GT(step.samples.size(), 2 * fade);
        for (std::size_t i = fade; i + fade < step.samples.size(); ++i)
            ASSERT_EQ(out[stepStart + i], step.samples[i] * 0.3f) << "step sample " << i;
    }
}

TEST(MixerTest, AMixFarBelowFullScalePassesBitForBit) {
    // Two plays at half volume: 0.39 + 0.37 at their peaks, below the ceiling.
    auto win = Sound("Win"), jump = Sound("Jump2");
    const int rate = win->sampleRate;
    Mixer mixer(rate, 1);
    std::vector<float> out =
        MixCues(mixer, {{win, {"Win", 0.5f, 0}}, {jump, {"Jump2", 0.5f, 0}}}, rate);
    const auto fade = static_cast<std::size_t>(std::ceil(Mixer::kFadeSeconds * rate)) + 1;
    for (std::size_t i = fade; i + fade < jump->samples.size(); ++i)
        ASSERT_EQ(out[i], 0.0f + win->samples[i] * 0.5f + jump->samples[i] * 0.5f) << i;
}

}  // namespace
