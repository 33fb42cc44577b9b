// The daily level in the shipped game, played headless on the fixed clock with the date fixed:
// the menu's Daily button waits for the level while it is made, then plays it with its own
// label; a win keeps its stars under the date and leaves the level counter alone; the stored
// level plays at once on a later launch; a store that holds no level of today's is made anew.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/ScriptedRun.h"
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyMaker.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/lifecycle/TextManager.h"
#include "game/live/LevelModel.h"
#include "game/solver/LevelGenerator.h"
#include "platform/core/Calendar.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::DailyMaker;
using dockyard::DailyPuzzle;
using gamerun::Json;
using gamerun::ScriptedRun;

// A day whose level is made in a few dozen candidates, so that the game tests stay quick.
constexpr int kDay = 20828;  // 2027-01-10

class DailyLevelTest : public ::testing::Test {
protected:
    DailyLevelTest() : run(/*authoredLevels=*/true) {}

    void Start(const std::string& script, std::optional<int> day = kDay) {
        run.Start(script);
        platform::Calendar::Configure(day, false);
    }
    int Scenes() { return int(run.Events("scene").size()); }
    bool Until(int scenes, int limit = 3000) {
        for (int i = 0; i < limit && Scenes() < scenes; ++i) run.Frames(1);
        return Scenes() >= scenes;
    }
    std::string Label() {
        auto* text = run.Scene().FindFirstActive<dockyard::TextManager>();
        return text && text->levelText ? text->levelText->text : "";
    }
    int Pref(const std::string& key) { return run.Prefs().GetInt(key, -1); }

    ScriptedRun run;
};

TEST_F(DailyLevelTest, APressWaitsForTheLevelThenPlaysItOutsideTheCounter) {
    run.AsReturningPlayer();
    Start("0.5 click DailyButton");
    ASSERT_TRUE(Until(3)) << "the daily level never loaded";  // Boot, Game, Game again
    const std::vector<Json> made = run.Events("daily");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["day"], kDay);
    EXPECT_EQ(made[0]["made"], true);
    run.Frames(12);  // the blocks link their tiles
    EXPECT_EQ(Label(), "Daily 2027-01-10");
    ASSERT_TRUE(dockyard::GameManager::Instance()->IsPlaying());

    // The board the game built from the file is the level the generator made.
    const std::optional<DailyPuzzle> puzzle = DailyMaker::Make(kDay);
    ASSERT_TRUE(puzzle);
    const dockyard::solver::LevelReading read = dockyard::solver::ReadLevel();
    ASSERT_TRUE(read.model) << read.error;
    EXPECT_EQ(dockyard::solver::LevelRecipe(*read.model, puzzle->par),
              dockyard::solver::LevelRecipe(puzzle->model, puzzle->par));
    EXPECT_EQ(Pref("daily_day"), kDay);

    dockyard::GameManager::Instance()->Win();
    run.Frames(2);
    EXPECT_EQ(Pref("daily_stars_20828"), 3);
    EXPECT_EQ(Pref("stars_1"), -1);
    // The win panel's next control: the counter's own level, the counter where it was.
    dockyard::SceneManagement::Instance()->LoadNextScene();
    ASSERT_TRUE(Until(4));
    run.Frames(2);
    EXPECT_EQ(Label(), "Level 1");
    EXPECT_EQ(Pref("SceneSaved"), -1);
}

TEST_F(DailyLevelTest, RetryPlaysTheDailyLevelAgain) {
    run.AsReturningPlayer();
    Start("0.5 click DailyButton");
    ASSERT_TRUE(Until(3));
    run.Frames(2);
    dockyard::SceneManagement::Instance()->RestartScene();
    ASSERT_TRUE(Until(4));
    run.Frames(2);
    EXPECT_EQ(Label(), "Daily 2027-01-10");
    EXPECT_EQ(Pref("SceneSaved"), -1);
}

TEST_F(DailyLevelTest, ALaterLaunchPlaysTheStoredLevelAtOnceAndShowsItsStars) {
    run.SeedPrefs({{"vk_tutorialManagerCompleted_", 1}, {"daily_stars_20828", 2}});
    Start("");
    for (int i = 0; i < 3000 && run.Events("daily").empty(); ++i) run.Frames(1);
    ASSERT_EQ(run.Events("daily").size(), 1u) << "made in the background, without a press";
    run.Stop();

    Start("0.5 click DailyButton");
    run.Frames(2);
    auto* daily = run.Scene().FindFirstActive<dockyard::DailyLevel>();
    ASSERT_TRUE(daily && daily->LabelText);
    EXPECT_EQ(daily->LabelText->text, "Daily \u2605\u2605");
    run.Frames(30);  // 0.5 s: the press
    ASSERT_TRUE(Until(3, 3)) << "the stored level should play in the press's frame";
    EXPECT_TRUE(run.Events("daily").empty()) << "the stored level was made again";
    run.Frames(2);
    EXPECT_EQ(Label(), "Daily 2027-01-10");
}

struct StoreCase {
    const char* name;
    Json prefs;
    bool warns;
};

class DailyStoreTest : public DailyLevelTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(DailyStoreTest, AStoreWithoutTodaysLevelIsMadeAnew) {
    Json prefs = GetParam().prefs;
    prefs["vk_tutorialManagerCompleted_"] = 1;
    run.SeedPrefs(prefs);
    Start("");
    for (int i = 0; i < 3000 && run.Events("daily").empty(); ++i) run.Frames(1);
    ASSERT_EQ(run.Events("daily").size(), 1u);
    bool warned = false;
    for (const Json& line : run.GameLogs())
        warned |= line["text"].get<std::string>().find(
                      "DailyLevel: the preference store's daily level") != std::string::npos;
    EXPECT_EQ(warned, GetParam().warns);
    EXPECT_EQ(Pref("daily_day"), kDay);
    std::vector<std::int32_t> words;
    for (int i = 0; i < Pref("daily_words"); ++i)
        words.push_back(Pref("daily_" + std::to_string(i)));
    std::string error;
    EXPECT_TRUE(DailyPuzzle::Unpack(words, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DailyStoreTest,
    ::testing::Values(
        StoreCase{"Nothing", Json::object(), false},
        StoreCase{"YesterdaysLevel", {{"daily_day", kDay - 1}, {"daily_words", 3}}, false},
        StoreCase{"DamagedWords",
                  {{"daily_day", kDay},
                   {"daily_words", 4},
                   {"daily_0", 17},
                   {"daily_1", 5},
                   {"daily_2", 9},
                   {"daily_3", 1}},
                  true},
        StoreCase{"ACountPastAnyLevel", {{"daily_day", kDay}, {"daily_words", 9999}}, true}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(DailyLevelTest, ARunWithoutADateMakesNoneAndAPressSaysSo) {
    run.AsReturningPlayer();
    Start("0.5 click DailyButton", std::nullopt);
    run.Frames(120);
    EXPECT_EQ(Scenes(), 2);
    EXPECT_TRUE(run.Events("daily").empty());
    EXPECT_EQ(Pref("daily_day"), -1);
    bool said = false;
    for (const Json& line : run.GameLogs())
        said |= line["text"].get<std::string>().find("this run has no date") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
