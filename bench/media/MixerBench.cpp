// What the mixer costs per output block (1024 stereo frames at 48 kHz, the page's worklet
// block, about 21 ms of sound): the win's five sounds at once, loud enough for the limiter to
// work, against one quiet play that passes it untouched.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/SoundFile.h"
#include "platform/media/Mixer.h"

namespace {

constexpr int kBlock = 1024;

platform::AssetRef<platform::AudioClip> Sound(const std::string& name) {
    auto clip = std::make_shared<platform::AudioClip>();
    std::string error;
    if (!platform::ReadSound(DOCKYARD_ASSETS_DIR "/Sounds/" + name + ".wav", *clip, error))
        return nullptr;
    return clip;
}

void MixBlocks(benchmark::State& state, const std::vector<std::pair<std::string, float>>& plays) {
    std::vector<platform::AssetRef<platform::AudioClip>> clips;
    for (const auto& [name, volume] : plays) {
        clips.push_back(Sound(name));
        if (!clips.back()) {
            state.SkipWithError(("no clip " + name).c_str());
            return;
        }
    }
    auto mixer = std::make_unique<platform::Mixer>(48000, 2);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        // The plays start again whenever they have ended, so every block mixes all of them.
        if (mixer->ActiveVoices() < static_cast<int>(plays.size())) {
            state.PauseTiming();
            mixer = std::make_unique<platform::Mixer>(48000, 2);
            for (std::size_t i = 0; i < plays.size(); ++i)
                mixer->Play(clips[i], plays[i].second, 1.0f);
            state.ResumeTiming();
        }
        mixer->Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(plays.size());
}

void BM_MixerBlockWinSoundsLimited(benchmark::State& state) {
    MixBlocks(
        state,
        {{"Jump2", 1}, {"WaterSplash", 0.6f}, {"BoatCompleted", 1}, {"Win", 1}, {"Celebrate", 1}});
}
BENCHMARK(BM_MixerBlockWinSoundsLimited);

void BM_MixerBlockOneQuietSound(benchmark::State& state) {
    MixBlocks(state, {{"Win", 0.3f}});
}
BENCHMARK(BM_MixerBlockOneQuietSound);

}  // namespace
