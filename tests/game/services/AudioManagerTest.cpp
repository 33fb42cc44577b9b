// The sound service in the shipped Game scene: rising water and landing pitches on pooled
// sources, read back from the trace's "sound" events.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/services/AudioManager.h"
#include "game/services/PoolManager.h"

namespace {

using dockyard::AudioManager;
using dockyard::Manager;
using gamerun::Json;
using gamerun::ScriptedRun;

// Asks the live sound service to play and checks the clip, pitch and volume that reach the trace.
// A mark is taken before the requests, and the events recorded after it are compared in order with
// a table of expected sounds. Pitch and clip depend on earlier plays and on the quiet between
// them, so every test starts its own run and the gaps are counted in frames. The last suite covers
// requests made when there is no pool to play from.
struct Heard {
    std::string clip;
    float pitch;
};

// Plays once, then once after each gap (in frames), and returns what was heard.
std::vector<Json> PlayWithGaps(ScriptedRun& run, const std::vector<int>& gaps,
                               const std::function<void(AudioManager&)>& play) {
    // Taken before the first play, so sounds from the scene's start are left out.
    const std::size_t mark = run.Mark();
    AudioManager& audio = *Manager<AudioManager>::Instance();
    play(audio);
    for (int gap : gaps) {
        // A gap of 0 puts the next play in the same frame.
        run.Frames(gap);
        play(audio);
    }
    return run.Events("sound", mark);
}

void ExpectHeard(const std::vector<Json>& sounds, const std::vector<Heard>& expected,
                 float volume) {
    // Protects the indexing of expected below. A fatal failure leaves only this helper, and the
    // calling test carries on.
    ASSERT_EQ(sounds.size(), expected.size());
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE("play " + std::to_string(i) + ": " + sounds[i].dump());
        EXPECT_EQ(sounds[i]["clip"], expected[i].clip);
        // The tolerance absorbs float rounding, as a pitch reached by adding tenths need not match
        // the literal bit for bit.
        EXPECT_NEAR(sounds[i]["pitch"].get<double>(), expected[i].pitch, 1e-6);
        EXPECT_NEAR(sounds[i]["volume"].get<double>(), volume, 1e-6);
        EXPECT_FALSE(sounds[i].contains("paused"));
    }
}

class AudioManagerTest : public ::testing::Test {
protected:
    // Ten frames go well past the building of the pool, so a silent play in these tests cannot be
    // blamed on a missing one.
    AudioManagerTest() {
        run.Start();
        run.Frames(10);  // the "AudioSource" pool is built by frame 3
    }
    ScriptedRun run;
};

// The first play comes before any gap, so heard needs one entry more than gaps.
struct PitchCase {
    const char* name;
    std::vector<int> gaps;  // frames between plays, at 60 per second
    std::vector<Heard> heard;
};
// Found by GoogleTest through the type's namespace; without it a failing parameter may be printed
// as raw bytes.
void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << c.name;
}

class WaterPitchTest : public AudioManagerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(WaterPitchTest, RisesByATenthAndFallsBackAfterOneSecondOfQuiet) {
    ExpectHeard(PlayWithGaps(run, GetParam().gaps, [](AudioManager& a) { a.PlayWaterSound(); }),
                GetParam().heard, 0.6f);
}

std::vector<Heard> Water(const std::vector<float>& pitches) {
    std::vector<Heard> heard;
    for (float p : pitches) heard.push_back({"WaterSplash", p});
    return heard;
}

// Gaps of 60 and 59 frames pin the reset to exactly one second. The case without a limit lasts 90
// frames, 1.5 s, yet no single gap reaches 60, so the pitch climbs to 1.2.
INSTANTIATE_TEST_SUITE_P(
    AudioManagerTest, WaterPitchTest,
    ::testing::Values(
        PitchCase{"ThreeQuickThenAPause", {18, 18, 61}, Water({0.7f, 0.8f, 0.9f, 0.7f})},
        // Each play restarts the reset: a run longer than a second keeps rising.
        PitchCase{
            "NoUpperLimit", {18, 18, 18, 18, 18}, Water({0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f})},
        PitchCase{"OneSecondOfQuietResets", {60}, Water({0.7f, 0.7f})},
        PitchCase{"JustUnderASecondKeepsRising", {59}, Water({0.7f, 0.8f})}),
    [](const auto& info) { return std::string(info.param.name); });

class JumpSoundTest : public AudioManagerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(JumpSoundTest, WalksTheClipsAndStepsThePitchWithinABurst) {
    ExpectHeard(PlayWithGaps(run, GetParam().gaps, [](AudioManager& a) { a.PlayJumpSound(); }),
                GetParam().heard, 1.0f);
}

// Jump0 only opens a burst; after it Jump1 and Jump2 alternate. The fourth and fifth plays rise to
// 1.0 and the sixth falls back to 0.7.
const std::vector<Heard> kSixLandings = {{"Jump0", 0.7f}, {"Jump1", 0.7f}, {"Jump2", 0.7f},
                                         {"Jump1", 1.0f}, {"Jump2", 1.0f}, {"Jump1", 0.7f}};

// The pause case shows clip and pitch resetting together: after 61 quiet frames the fifth play is
// Jump0 at 0.7, where an unbroken burst would give Jump2 at 1.0.
INSTANTIATE_TEST_SUITE_P(
    AudioManagerTest, JumpSoundTest,
    ::testing::Values(
        PitchCase{"SixInOneFrame", {0, 0, 0, 0, 0}, kSixLandings},
        // 1.25 s from first to last: only the quiet after the last play resets.
        PitchCase{"SixAQuarterSecondApart", {15, 15, 15, 15, 15}, kSixLandings},
        PitchCase{
            "APauseStartsAgainWithTheFirstClip",
            {15, 15, 15, 61},
            {{"Jump0", 0.7f}, {"Jump1", 0.7f}, {"Jump2", 0.7f}, {"Jump1", 1.0f}, {"Jump0", 0.7f}}},
        PitchCase{"OneSecondOfQuietResets",
                  {15, 60},
                  {{"Jump0", 0.7f}, {"Jump1", 0.7f}, {"Jump0", 0.7f}}},
        PitchCase{"JustUnderASecondGoesOn",
                  {15, 59},
                  {{"Jump0", 0.7f}, {"Jump1", 0.7f}, {"Jump2", 0.7f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, PlaySoundUsesTheGivenVolumeAndPitchOnAPooledSource) {
    const std::size_t mark = run.Mark();
    AudioManager& audio = *Manager<AudioManager>::Instance();
    audio.PlaySound(audio.boatCompleted, 0.6f, 1);
    audio.PlaySound(audio.ClickReleaseSound, 1, 1.25f);
    const std::vector<Json> sounds = run.Events("sound", mark);
    ASSERT_EQ(sounds.size(), 2u);
    // ExpectHeard takes one volume for its whole list, so two sounds of different volume are
    // checked in separate calls.
    ExpectHeard({sounds[0]}, {{"BoatCompleted", 1}}, 0.6f);
    ExpectHeard({sounds[1]}, {{"ClickRelease", 1.25f}}, 1);
}

// Two ways to have no pool: two frames are too few for it to be built, or the component that holds
// the pools is removed from the scene.
struct NoPoolCase {
    const char* name;
    bool withoutPoolManager;
    int frames;  // before the requests
};
void PrintTo(const NoPoolCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundWithoutAPoolTest : public ::testing::TestWithParam<NoPoolCase> {};

TEST_P(SoundWithoutAPoolTest, PlaysNothingAndLogsNothing) {
    const NoPoolCase& c = GetParam();
    ScriptedRun run;
    if (c.withoutPoolManager) {
        // The edit has to come before Start, so that the scene begins without the component.
        run.EditScene("Game", [](gamerun::SceneJson& scene) {
            gamerun::SceneJson& components =
                (*ScriptedRun::FindObject(scene, "Services"))["components"];
            for (auto it = components.begin(); it != components.end(); ++it) {
                if ((*it)["type"] == "PoolManager") {
                    // Erasing invalidates the iterator, so the loop must end here and not step on.
                    components.erase(it);
                    break;
                }
            }
        });
    }
    run.Start();
    run.Frames(c.frames);
    ASSERT_TRUE(Manager<AudioManager>::Instance().Live());
    dockyard::PoolManager* pools = Manager<dockyard::PoolManager>::Instance().Get();
    // Confirms that the setup took effect; otherwise silence below could have another cause.
    ASSERT_EQ(pools == nullptr, c.withoutPoolManager);
    if (pools) {
        ASSERT_EQ(pools->PoolDictionary.count("AudioSource"), 0u);
    }

    const std::size_t mark = run.Mark();
    AudioManager& audio = *Manager<AudioManager>::Instance();
    audio.PlaySound(audio.winSound, 1, 1);
    audio.PlayWaterSound();
    audio.PlayJumpSound();
    // In the early case these frames carry the scene past the building of the pool, so a request
    // that had merely been queued would be heard now. Requests without a pool have to be dropped.
    run.Frames(5);
    EXPECT_TRUE(run.Events("sound", mark).empty());
    EXPECT_EQ(run.GameLogs(mark), std::vector<Json>{});

    // The scene goes on: once a pool exists the next request plays.
    audio.PlaySound(audio.winSound, 1, 1);
    // Counted from the same mark, so the single event is this last request alone. Without a pool
    // manager it stays silent too.
    EXPECT_EQ(run.Events("sound", mark).size(), c.withoutPoolManager ? 0u : 1u);
    EXPECT_EQ(run.GameLogs(mark), std::vector<Json>{});
}

INSTANTIATE_TEST_SUITE_P(AudioManagerTest, SoundWithoutAPoolTest,
                         ::testing::Values(NoPoolCase{"InTheScenesFirstFrame", false, 2},
                                           NoPoolCase{"WithNoPoolManager", true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
