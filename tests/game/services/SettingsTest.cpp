// The sound and vibration switches of the shipped Game scene: stored in the preference store,
// shown on their buttons, applied to audio and haptics, and kept across reloads and runs.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/services/AudioManager.h"
#include "game/services/Settings.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::AudioManager;
using dockyard::Manager;
using gamerun::Json;
using gamerun::SceneJson;
using gamerun::ScriptedRun;

std::string Sprite(ScriptedRun& run, const std::string& button) {
    platform::Image* image = run.Find<platform::Image>(button);
    return image && image->sprite ? image->sprite->name : "<none>";
}

void PlayClick() {
    AudioManager& audio = *Manager<AudioManager>::Instance();
    audio.PlaySound(audio.ClickReleaseSound, 1, 1.25f);
}

// The buttons are authored with another picture, so that only the scene start can show the
// switch's own.
void AuthorButtonsWithThePanelSprite(ScriptedRun& run) {
    run.EditScene("Game", [](SceneJson& scene) {
        for (const char* button : {"SoundButton", "VibrateButton"})
            ScriptedRun::Fields(*ScriptedRun::FindObject(scene, button), "Image")["sprite"] =
                "Sprites/Panel.png";
    });
}

TEST(SettingsTest, EmptyStoreShowsTheOnSpritesAndLeavesSoundAndHapticsOn) {
    ScriptedRun run;
    AuthorButtonsWithThePanelSprite(run);
    run.Start();
    // Left over from an earlier scene: the scene start must apply the store, not keep these.
    platform::Audio::SetPaused(true);
    platform::Haptics::SetEnabled(false);
    run.Frames(10);
    EXPECT_EQ(Sprite(run, "SoundButton"), "SoundOn");
    EXPECT_EQ(Sprite(run, "VibrateButton"), "VibrateOn");
    EXPECT_FALSE(platform::Audio::IsPaused());
    EXPECT_TRUE(platform::Haptics::IsEnabled());
    for (const Json& pref : run.Events("pref")) {
        EXPECT_NE(pref["key"], "sound");  // reading writes nothing
        EXPECT_NE(pref["key"], "vibrate");
    }

    const std::size_t mark = run.Mark();
    PlayClick();
    platform::Haptics::LightImpact();
    EXPECT_EQ(run.EventsOf({"sound", "haptic"}, mark),
              (std::vector<Json>{
                  {{"event", "sound"}, {"clip", "ClickRelease"}, {"volume", 1.0}, {"pitch", 1.25}},
                  {{"event", "haptic"}, {"kind", "light"}}}));
}

struct Switch {
    const char* button;
    const char* key;
    const char* onSprite;
    const char* offSprite;
    std::function<void()> produce;  // one request that the switch governs
    const char* event;              // the trace event of that request
    const char* offFlag;            // set on it while the switch is off
    std::function<bool()> isOff;
    std::function<void(bool)> force;  // sets the global state behind the scene's back
};
void PrintTo(const Switch& c, std::ostream* os) {
    *os << c.key;
}

const Switch kSound{"SoundButton",
                    "sound",
                    "SoundOn",
                    "SoundOff",
                    PlayClick,
                    "sound",
                    "paused",
                    [] { return platform::Audio::IsPaused(); },
                    [](bool off) { platform::Audio::SetPaused(off); }};

const Switch kVibrate{"VibrateButton",
                      "vibrate",
                      "VibrateOn",
                      "VibrateOff",
                      [] { platform::Haptics::LightImpact(); },
                      "haptic",
                      "muted",
                      [] { return !platform::Haptics::IsEnabled(); },
                      [](bool off) { platform::Haptics::SetEnabled(!off); }};

class SwitchTest : public ::testing::TestWithParam<Switch> {
protected:
    const Switch& s = GetParam();

    const Switch& Other() const { return std::string(s.key) == "sound" ? kVibrate : kSound; }

    // The switch reads `off` in the global state and on its button; the other one is on.
    void ExpectShown(ScriptedRun& run, bool off) {
        EXPECT_EQ(s.isOff(), off);
        EXPECT_EQ(Sprite(run, s.button), off ? s.offSprite : s.onSprite);
        EXPECT_FALSE(Other().isOff());
        EXPECT_EQ(Sprite(run, Other().button), Other().onSprite);
    }

    // ... and its next request carries the flag (the sound pool must be built by now).
    void ExpectState(ScriptedRun& run, bool off) {
        ExpectShown(run, off);
        const std::size_t mark = run.Mark();
        s.produce();
        const std::vector<Json> requests = run.Events(s.event, mark);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].value(s.offFlag, false), off) << requests[0];
    }

    std::vector<Json> Writes(ScriptedRun& run, const char* key, std::size_t from = 0) {
        std::vector<Json> out;
        for (const Json& pref : run.Events("pref", from))
            if (pref["key"] == key) out.push_back(pref);
        return out;
    }
};

TEST_P(SwitchTest, PressingTurnsItOffAndPressingAgainTurnsItOn) {
    ScriptedRun run;
    run.AsReturningPlayer();  // the switches in the menu, past the first launch
    run.Start(std::string("0.5 click ") + s.button + "\n1 click " + s.button);
    run.Frames(29);
    ExpectState(run, false);

    std::size_t mark = run.Mark();
    run.Frames(1);
    EXPECT_EQ(Writes(run, s.key, mark),
              (std::vector<Json>{{{"event", "pref"}, {"key", s.key}, {"value", 1}}}));
    EXPECT_EQ(run.Prefs().GetInt(s.key, -1), 1);
    ExpectState(run, true);
    run.Frames(10);
    ExpectState(run, true);

    mark = run.Mark();
    run.Frames(20);
    EXPECT_EQ(Writes(run, s.key, mark),
              (std::vector<Json>{{{"event", "pref"}, {"key", s.key}, {"value", 0}}}));
    EXPECT_EQ(run.Prefs().GetInt(s.key, -1), 0);
    ExpectState(run, false);
    EXPECT_TRUE(Writes(run, Other().key).empty());
}

TEST_P(SwitchTest, OffHoldsAtTheStartOfTheReloadedScene) {
    ScriptedRun run;
    run.Start(std::string("0.25 click PlayButton\n0.5 click ") + s.button +
              "\n1 click RetryButton");
    run.Frames(30);
    ExpectState(run, true);
    Manager<dockyard::GameManager>::Instance()->Fail();
    run.Frames(30);  // the retry click
    // Only the new scene's start can switch it off again now.
    s.force(false);
    const std::size_t mark = run.Mark();
    run.Frames(1);
    ASSERT_EQ(run.Events("scene", mark).size(), 1u);
    ExpectShown(run, true);  // a new button object, authored with the "on" picture
    run.Frames(10);
    ExpectState(run, true);
    EXPECT_TRUE(Writes(run, s.key, mark).empty());
}

TEST_P(SwitchTest, OffHoldsInTheNextRunOnTheSameStore) {
    ScriptedRun run;
    run.AsReturningPlayer();  // the switches in the menu, past the first launch
    AuthorButtonsWithThePanelSprite(run);
    run.Start(std::string("0.5 click ") + s.button);
    run.Frames(31);
    ExpectState(run, true);
    run.Stop();
    ASSERT_FALSE(s.isOff());  // a new program starts with both on

    run.Start();
    run.Frames(2);  // the scene start
    ExpectShown(run, true);
    run.Frames(10);
    ExpectState(run, true);
    EXPECT_TRUE(Writes(run, s.key).empty());
}

// The colour-blind switch: off by default, stored as "colorblind", its label bright when on;
// the renderer's options follow the store.
TEST(SettingsTest, ColourBlindSwitchIsStoredAndShownOnItsLabel) {
    ScriptedRun run;
    run.AsReturningPlayer();  // the switches in the menu, past the first launch
    run.Start("0.5 click ColorBlindButton\n1 click ColorBlindButton");
    run.Frames(10);
    platform::SceneObject* button = run.Scene().FindByName("ColorBlindButton");
    ASSERT_NE(button, nullptr);
    platform::Text* label = button->GetComponentInChildren<platform::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(dockyard::Settings::ColorBlind());
    EXPECT_LT(label->color.a, 1.0f);
    EXPECT_FALSE(run.Prefs().HasKey("colorblind"));

    run.Frames(21);
    EXPECT_EQ(run.Prefs().GetInt("colorblind", -1), 1);
    EXPECT_TRUE(dockyard::Settings::ColorBlind());
    EXPECT_EQ(label->color.a, 1.0f);
    // The other switches stay as they were.
    EXPECT_FALSE(platform::Audio::IsPaused());
    EXPECT_TRUE(platform::Haptics::IsEnabled());

    run.Frames(30);
    EXPECT_EQ(run.Prefs().GetInt("colorblind", -1), 0);
    EXPECT_FALSE(dockyard::Settings::ColorBlind());
    EXPECT_LT(label->color.a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(SettingsTest, SwitchTest, ::testing::Values(kSound, kVibrate),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
