/*
 * Checks where a one-shot sound goes: into a record of plays, into the trace, and to an output
 * function unless audio is paused. Tests play through an AudioSource, which supplies volume, pitch
 * and its object's name, or call Audio directly. Audio keeps its record, pause flag and output in
 * static state shared by all tests, so the fixture resets them before and after each one. The last
 * two tests run without an engine and clear the record themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FrameFixture.h"
#include "platform/TraceCapture.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Audio.h"
#include "platform/media/AudioSource.h"

namespace platform {
namespace {

// Builds a clip in memory, with no sound file behind it. The path is made from the clip's own
// name, because the parameter has already been moved from by then.
AssetRef<AudioClip> MakeClip(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->path = "Sounds/" + clip->name + ".wav";
    clip->samples.assign(441, 0.25f);
    return clip;
}

// ordered_json keeps the order of insertion, so the result shows the order in which a trace line's
// keys were written.
std::vector<std::string> Keys(const nlohmann::ordered_json& line) {
    std::vector<std::string> keys;
    for (auto it = line.begin(); it != line.end(); ++it) keys.push_back(it.key());
    return keys;
}

class AudioTest : public frame_test::FrameFixture {
protected:
    // Static audio state outlives a test, so it is reset here as well as in the destructor,
    // whatever ran before.
    AudioTest() {
        Audio::ClearRecorded();
        Audio::SetPaused(false);
        Audio::SetOutput(nullptr);
    }
    // Dropping the output matters most: the function may hold references to locals of the test
    // body that has just ended.
    ~AudioTest() override {
        Audio::SetOutput(nullptr);
        Audio::SetPaused(false);
        Audio::ClearRecorded();
    }

    AudioSource& MakeSource(std::string name) {
        return *MakeObject(std::move(name)).AddComponent<AudioSource>();
    }

    AssetRef<AudioClip> click = MakeClip("click");
    AssetRef<AudioClip> splash = MakeClip("splash");
    // The engine belongs to the base class, so it is already built when the trace takes its clock.
    trace_test::TraceCapture trace{&engine->GetClock()};
};

TEST_F(AudioTest, OneShotsCarryTheSourcesVolumePitchAndTimeAndMix) {
    AudioSource& source = MakeSource("Speaker");
    Run(12);
    source.volume = 0.7f;
    source.pitch = 1.25f;
    source.PlayOneShot(click);
    // The second play in the same frame does not cut the first: both are heard.
    source.volume = 0.6f;
    // Volume and pitch are taken at the moment of the play, so the new values must leave the first
    // record at 0.7 and 1.25.
    source.pitch = 1.0f;
    source.PlayOneShot(splash);
    // Twelve frames of 1/60 s give 0.2 s. Both plays so far share this time, and the third comes
    // one frame later.
    const double playedAt = engine->GetClock().Time();
    Run(1);
    source.PlayOneShot(click);

    const auto& plays = Audio::RecordedPlays();
    ASSERT_EQ(plays.size(), 3u);
    struct Expected {
        const char* clip;
        float volume, pitch;
        double time;
    };
    // The third play keeps volume 0.6 and pitch 1.0 because the source was not changed again.
    const Expected expected[] = {{"click", 0.7f, 1.25f, playedAt},
                                 {"splash", 0.6f, 1.0f, playedAt},
                                 {"click", 0.6f, 1.0f, engine->GetClock().Time()}};
    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plays[i].clip, expected[i].clip);
        EXPECT_EQ(plays[i].volume, expected[i].volume);
        EXPECT_EQ(plays[i].pitch, expected[i].pitch);
        EXPECT_EQ(plays[i].time, expected[i].time);
        EXPECT_FALSE(plays[i].paused);
        EXPECT_EQ(plays[i].source, "Speaker");
    }
    EXPECT_DOUBLE_EQ(playedAt, 0.2);

    std::vector<nlohmann::ordered_json> lines;
    for (const auto& line : trace.Lines())
        if (line["event"] == "sound") lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    const std::int64_t frames[] = {12, 12, 13};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // The whole key list is compared, order included. It also proves that an unpaused play has
        // no "paused" key.
        EXPECT_EQ(Keys(lines[i]),
                  (std::vector<std::string>{"frame", "time", "event", "clip", "volume", "pitch"}));
        EXPECT_EQ(lines[i]["frame"], frames[i]);
        EXPECT_EQ(lines[i]["clip"], expected[i].clip);
        // The float as the source holds it, widened, not rounded to a short decimal.
        EXPECT_EQ(lines[i]["volume"].get<double>(), static_cast<double>(expected[i].volume));
        EXPECT_EQ(lines[i]["pitch"].get<double>(), static_cast<double>(expected[i].pitch));
    }
}

TEST_F(AudioTest, PauseIsRecordedAndTracedAndKeepsPlaysFromTheOutput) {
    struct Heard {
        const AudioClip* clip;
        float volume, pitch;
    };
    std::vector<Heard> heard;
    // Stores the raw clip pointer, so the checks below can tell that the output got the very same
    // clip object and not a copy.
    Audio::SetOutput([&](const AssetRef<AudioClip>& clip, float volume, float pitch) {
        heard.push_back({clip.get(), volume, pitch});
    });
    AudioSource& source = MakeSource("Speaker");
    source.volume = 0.5f;
    source.pitch = 1.2f;
    Run(1);

    source.PlayOneShot(click);
    Audio::SetPaused(true);
    EXPECT_TRUE(Audio::IsPaused());
    // Played while paused: it is still recorded and traced, with a paused mark, but the output is
    // not called.
    source.PlayOneShot(splash);
    Run(1);
    Audio::SetPaused(false);
    EXPECT_FALSE(Audio::IsPaused());
    source.PlayOneShot(click);

    const auto& plays = Audio::RecordedPlays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_FALSE(plays[0].paused);
    EXPECT_TRUE(plays[1].paused);
    EXPECT_EQ(plays[1].clip, "splash");
    EXPECT_FALSE(plays[2].paused);

    // The paused play never reaches the output, not even after the pause ends.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].clip, click.get());
    EXPECT_EQ(heard[1].clip, click.get());
    EXPECT_EQ(heard[1].volume, 0.5f);
    EXPECT_EQ(heard[1].pitch, 1.2f);

    auto sounds = trace.Fields("sound");
    ASSERT_EQ(sounds.size(), 3u);
    // The key is left out when audio is not paused, rather than written as false.
    EXPECT_FALSE(sounds[0].contains("paused"));
    EXPECT_EQ(sounds[1]["paused"], true);
    EXPECT_EQ(sounds[1]["clip"], "splash");
    EXPECT_FALSE(sounds[2].contains("paused"));
}

// Covers four reasons why a source cannot play. A missing clip is logged as an error, while a
// source that is switched off, directly or through its object or parent, gives only a warning.
TEST_F(AudioTest, ASourceThatCannotPlayReportsOnceAndStaysSilent) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> setUp;
        bool giveClip;
        LogLevel level;
    };
    const Case cases[] = {
        {"no clip", [](AudioSource&) {}, false, LogLevel::Error},
        {"disabled source", [](AudioSource& s) { s.SetEnabled(false); }, true, LogLevel::Warning},
        {"inactive object", [](AudioSource& s) { s.Object().SetActive(false); }, true,
         LogLevel::Warning},
        {"inactive parent", [](AudioSource& s) { s.Object().Parent()->SetActive(false); }, true,
         LogLevel::Warning},
    };
    // All the speakers share this parent, so that the last case can switch off a source from
    // above.
    SceneObject& parent = MakeObject("Pool");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass, so the single line expected below belongs to this case alone.
        log.Clear();
        AudioSource& source = *MakeObject("Speaker", &parent).AddComponent<AudioSource>();
        // Makes sure the parent is active before the case changes anything, so only that change
        // can stop the sound.
        parent.SetActive(true);
        c.setUp(source);
        source.PlayOneShot(c.giveClip ? click : nullptr);

        // A refused play is not recorded at all, unlike a paused one, which is recorded with a
        // mark.
        EXPECT_TRUE(Audio::RecordedPlays().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, c.level);
        EXPECT_NE(log.Lines()[0].text.find("'Speaker'"), std::string::npos) << log.Lines()[0].text;
    }
    EXPECT_TRUE(trace.Fields("sound").empty());
}

TEST_F(AudioTest, RegisteredFieldsAreCopiedByInstantiate) {
    RegisterMediaComponents();
    RegisterMediaComponents();  // harmless twice
    const ClassInfo* info = ClassRegistry::Global().Find("AudioSource");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (const FieldInfo* f : info->Fields()) names.push_back(f->name);
    // The list is exact and in order, so registering another field on AudioSource means changing
    // this test too.
    EXPECT_EQ(names, (std::vector<std::string>{"volume", "pitch"}));

    AudioSource& original = MakeSource("Speaker");
    original.volume = 0.3f;
    original.pitch = 2.5f;
    SceneObject& copy = GetScene().Instantiate(original.Object());
    AudioSource* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->volume, 0.3f);
    EXPECT_EQ(copied->pitch, 2.5f);
    // The registration, lookup and copying must not log an error either.
    EXPECT_EQ(ErrorLines(), 0);
}

// A long headless run plays sounds for hours: the record keeps the recent plays and a count.
TEST(AudioWithoutEngineTest, TheRecordKeepsTheRecentPlaysAndCountsThemAll) {
    Audio::ClearRecorded();
    const AssetRef<AudioClip> clip = MakeClip("tick");
    const std::size_t kept = Audio::kKeptPlays;
    // Well above the limit of twice the kept number checked below, so old plays have to be dropped
    // during the run.
    const std::size_t total = 5 * kept + 123;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < total; ++i) {
        // The pitch carries the index of the play, which lets the last loop see which plays are
        // left.
        Audio::PlayOneShot(clip, 1.0f, static_cast<float>(i));
        // Measured after every play, because the record may grow past the kept number between
        // trims and the final size would not show its peak.
        largest = std::max(largest, Audio::RecordedPlays().size());
    }
    EXPECT_EQ(Audio::RecordedCount(), total);
    EXPECT_LE(largest, 2 * kept);
    // The size may lie anywhere from kept to twice kept, so the expected index counts back from
    // the end. If 100 of 1000 plays were left, the first would have pitch 900.
    const auto& plays = Audio::RecordedPlays();
    ASSERT_GE(plays.size(), kept);
    // The newest plays, in order, none missing.
    for (std::size_t i = 0; i < plays.size(); ++i)
        ASSERT_EQ(plays[i].pitch, static_cast<float>(total - plays.size() + i)) << i;
    // Clearing resets the total count as well as the list.
    Audio::ClearRecorded();
    EXPECT_EQ(Audio::RecordedCount(), 0u);
    EXPECT_TRUE(Audio::RecordedPlays().empty());
}

TEST(AudioWithoutEngineTest, PlaysAtTimeZero) {
    // A current engine would supply its own clock time, so the test first makes sure that there is
    // none.
    ASSERT_EQ(Engine::CurrentOrNull(), nullptr);
    Audio::ClearRecorded();
    Audio::PlayOneShot(MakeClip("horn"), 0.25f, 0.5f);
    ASSERT_EQ(Audio::RecordedPlays().size(), 1u);
    const Audio::Play& play = Audio::RecordedPlays()[0];
    EXPECT_EQ(play.clip, "horn");
    EXPECT_EQ(play.volume, 0.25f);
    EXPECT_EQ(play.pitch, 0.5f);
    EXPECT_EQ(play.time, 0.0);
    // The play did not come through an AudioSource, so the source name is empty.
    EXPECT_EQ(play.source, "");
    Audio::ClearRecorded();
}

}  // namespace
}  // namespace platform
