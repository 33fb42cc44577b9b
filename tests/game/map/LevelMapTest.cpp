// The level map on the shipped game, headless on the fixed clock: how far the player has got
// (its own key, worked out from the counter and the stars where missing), the buttons locked
// past it, a reached level replayed without moving the counter, all done after the last
// level, and a hundred levels laid out on touch-sized buttons in either orientation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/map/LevelMap.h"
#include "game/map/LevelMapButton.h"
#include "game/map/LevelProgress.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::LevelMap;
using dockyard::LevelMapButton;
using dockyard::SceneManagement;
using gamerun::Json;
using gamerun::ScriptedRun;

LevelMap* Map(ScriptedRun& run) {
    return run.Find<LevelMap>("LevelMapPanel");
}

bool Shown(ScriptedRun& run, const std::string& name) {
    const platform::SceneObject* o = run.Scene().FindByName(name);
    return o && o->ActiveInHierarchy();
}

std::string LoadedLevel() {
    SceneManagement* s = SceneManagement::Instance().Get();
    return s && s->Level() ? s->Level()->name : "<no level>";
}

std::string LevelLabel(ScriptedRun& run) {
    platform::Text* label = run.Find<platform::Text>("LevelText");
    return label ? label->text : "<no label>";
}

// What a button of the page shown tells, for the levels that exist.
struct ButtonState {
    int level;
    int stars;
    bool locked;
    bool clickable;
    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};
void PrintTo(const ButtonState& s, std::ostream* os) {
    *os << "{" << s.level << ", " << s.stars << (s.locked ? ", locked" : "")
        << (s.clickable ? ", clickable" : "") << "}";
}

std::vector<ButtonState> Page(const LevelMap& map) {
    std::vector<ButtonState> out;
    for (const platform::Ref<LevelMapButton>& ref : map.Buttons()) {
        const LevelMapButton* b = ref.Get();
        if (!b || !b->Object().ActiveInHierarchy()) continue;
        const platform::Button* click = b->Object().GetComponent<platform::Button>();
        out.push_back({b->Level(), b->Stars(), b->Locked(), click && click->IsInteractable()});
    }
    return out;
}

struct FurthestCase {
    const char* name;
    Json prefs;
    int furthest;  // with the shipped forty levels
};
void PrintTo(const FurthestCase& c, std::ostream* os) {
    *os << c.name;
}

// These cases are written for forty levels, whatever the shipped count.
void FortyLevels(ScriptedRun& run) {
    run.EditScene("Game", [](gamerun::SceneJson& scene) {
        ScriptedRun::Fields(*ScriptedRun::FindObject(scene, "Services"),
                            "SceneManagement")["MaxLevel"] = 40;
    });
}

class FurthestLevelTest : public ::testing::TestWithParam<FurthestCase> {};

TEST_P(FurthestLevelTest, IsWorkedOutFromTheStoreAndKeptUnderItsOwnKey) {
    const FurthestCase& c = GetParam();
    ScriptedRun run;
    FortyLevels(run);
    run.SeedPrefs(c.prefs);
    run.Start();
    run.Frames(2);
    EXPECT_EQ(dockyard::LevelProgress::Reached(40), c.furthest);
    const int before = run.Prefs().GetInt("SceneSaved", -1);
    EXPECT_EQ(dockyard::LevelProgress::Furthest(40), c.furthest);
    EXPECT_EQ(run.Prefs().GetInt("furthest_level", 0),
              std::max(c.furthest, c.prefs.value("furthest_level", 0)));
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", -1), before) << "the counter keeps its meaning";
}

INSTANTIATE_TEST_SUITE_P(
    LevelMapTest, FurthestLevelTest,
    ::testing::Values(
        FurthestCase{"FirstLaunch", Json::object(), 1},
        FurthestCase{"TheCounterIsTheLevelThePlayerIsOn", {{"SceneSaved", 7}}, 7},
        // A win stores its stars before Next stores the counter: closing on the win panel
        // loses nothing.
        FurthestCase{"StarsPastTheCounter", {{"SceneSaved", 3}, {"stars_3", 2}}, 4},
        FurthestCase{"StarsWithAGap", {{"stars_1", 3}, {"stars_5", 1}}, 6},
        FurthestCase{"TheKeyAboveTheCounterStays", {{"SceneSaved", 2}, {"furthest_level", 9}}, 9},
        FurthestCase{"TheLastLevelWon", {{"SceneSaved", 40}, {"stars_40", 1}}, 41},
        FurthestCase{"TheCounterPastTheLastLevel", {{"SceneSaved", 85}}, 41}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelMapTest, LevelsPastTheFurthestAreLockedAndReachedOnesShowTheirBestStars) {
    ScriptedRun run;
    FortyLevels(run);
    run.SeedPrefs({{"SceneSaved", 6},
                   {"stars_1", 3},
                   {"stars_2", 2},
                   {"stars_4", 1},
                   {"stars_9", 7},  // out of range in the store: read as three
                   {"vk_tutorialManagerCompleted_", 1}});
    run.Start("0.3 click LevelsButton\n0.6 click Map Level 11\n");
    run.Frames(25);
    LevelMap* map = Map(run);
    ASSERT_TRUE(map);
    ASSERT_TRUE(Shown(run, "LevelMapPanel"));
    EXPECT_FALSE(Shown(run, "AllDone"));
    EXPECT_EQ(map->LevelCount(), 40);
    EXPECT_EQ(map->PageCount(), 2);
    EXPECT_EQ(map->Page(), 0);
    // Stars on level 9 make level 10 the furthest reached.
    const std::vector<ButtonState> page = Page(*map);
    ASSERT_EQ(page.size(), 20u);
    for (int level = 1; level <= 20; ++level) {
        const int stars = level == 1 ? 3 : level == 2 ? 2 : level == 4 ? 1 : level == 9 ? 3 : 0;
        const bool locked = level > 10;
        EXPECT_EQ(page[level - 1], (ButtonState{level, stars, locked, !locked}));
    }
    EXPECT_EQ(run.Prefs().GetInt("furthest_level", 0), 10);

    // The next page holds the rest, all locked; paging stops at the ends.
    map->NextPage();
    EXPECT_EQ(map->Page(), 1);
    EXPECT_EQ(Page(*map).front().level, 21);
    EXPECT_EQ(Page(*map).back(), (ButtonState{40, 0, true, false}));
    map->NextPage();
    EXPECT_EQ(map->Page(), 1);
    map->PreviousPage();
    map->PreviousPage();
    EXPECT_EQ(map->Page(), 0);

    // A locked level's button takes no click, and a call for it is refused.
    const std::size_t mark = run.Mark();
    run.Frames(20);
    map->Choose(11);
    map->Choose(0);
    run.Frames(3);
    EXPECT_EQ(run.Events("scene", mark), std::vector<Json>{});
    EXPECT_EQ(run.Events("level_map", mark), std::vector<Json>{});
    EXPECT_TRUE(Shown(run, "LevelMapPanel"));
}

TEST(LevelMapTest, TheMapOpensOnThePageOfTheFurthestLevelAndClosesBackToTheMenu) {
    ScriptedRun run;
    FortyLevels(run);
    run.SeedPrefs({{"SceneSaved", 27}, {"vk_tutorialManagerCompleted_", 1}});
    run.Start("0.3 click LevelsButton\n0.6 click CloseMapButton\n");
    run.Frames(25);
    ASSERT_TRUE(Map(run));
    EXPECT_EQ(Map(run)->Page(), 1);
    EXPECT_EQ(run.Find<platform::Text>("PageLabel")->text, "Page 2 of 2");
    run.Frames(20);
    EXPECT_FALSE(Shown(run, "LevelMapPanel"));
    EXPECT_TRUE(Shown(run, "PlayButton"));
}

// Replaying level 1 of three reached: the counter stays at 3, the win's stars go to level 1,
// Next carries the replay on to level 2, and from there to the counter's own level 3, which
// plays as Play plays it, so that its Next moves the counter on.
TEST(LevelMapTest, AReachedLevelReplaysWithoutMovingTheCounterAndNextCarriesOn) {
    ScriptedRun run(/*authoredLevels=*/true);
    run.SeedPrefs({{"SceneSaved", 3}, {"stars_1", 1}, {"vk_tutorialManagerCompleted_", 1}});
    // Level 1's solution, once the replay has loaded.
    run.Start(
        "0.3 click LevelsButton\n"
        "0.5 click Map Level 1\n"
        "1.5 pointer down world 3 0.7 2\n"
        "1.55 pointer move world 1.7 0.7 2\n"
        "1.8 pointer up world 1.7 0.7 2\n");
    run.Frames(40);
    EXPECT_EQ(run.Events("level_map"), (std::vector<Json>{{{"event", "level_map"}, {"level", 1}}}));
    EXPECT_EQ(LoadedLevel(), "Level 1");
    EXPECT_EQ(LevelLabel(run), "Level 1");
    EXPECT_FALSE(Shown(run, "MenuPanel")) << "a replay plays at once";
    EXPECT_EQ(SceneManagement::ReplayedLevel(), 1);

    for (int frame = 0; frame < 60 * 8 && run.Events("stars").empty(); ++frame) run.Frames(1);
    ASSERT_EQ(run.Events("stars").size(), 1u) << "level 1 was won";
    EXPECT_EQ(run.Events("stars")[0]["level"], 1);
    EXPECT_EQ(run.Prefs().GetInt("stars_1", 0), 3);
    EXPECT_EQ(run.Prefs().GetInt("stars_2", 0), 0);

    SceneManagement::Instance()->LoadNextScene();
    run.Frames(2);
    EXPECT_EQ(LoadedLevel(), "Level 2");
    EXPECT_EQ(LevelLabel(run), "Level 2");
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 3);

    SceneManagement::Instance()->LoadNextScene();
    run.Frames(2);
    EXPECT_EQ(LoadedLevel(), "Level 3");
    EXPECT_EQ(SceneManagement::ReplayedLevel(), 0);
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 3);

    SceneManagement::Instance()->LoadNextScene();
    run.Frames(2);
    EXPECT_EQ(LoadedLevel(), "Level 4");
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 4);
    EXPECT_EQ(LevelLabel(run), "Level 4");

    // A new launch plays the counter's level.
    run.Stop();
    run.Start();
    run.Frames(2);
    EXPECT_EQ(LoadedLevel(), "Level 4");
    EXPECT_EQ(SceneManagement::ReplayedLevel(), 0);
}

// Retry of a replayed level replays it again; choosing the counter's own level is no replay.
TEST(LevelMapTest, RetryKeepsTheReplayAndTheCountersOwnLevelIsPlayedAsPlayPlaysIt) {
    ScriptedRun run;
    FortyLevels(run);
    run.SeedPrefs({{"SceneSaved", 5}, {"vk_tutorialManagerCompleted_", 1}});
    run.Start("0.3 click LevelsButton\n0.5 click Map Level 2\n");
    run.Frames(40);
    EXPECT_EQ(LoadedLevel(), "Level 2");
    SceneManagement::Instance()->RestartScene();
    run.Frames(2);
    EXPECT_EQ(LoadedLevel(), "Level 2");
    EXPECT_EQ(SceneManagement::ReplayedLevel(), 2);

    SceneManagement::Instance()->PlayLevel(5);
    run.Frames(2);
    EXPECT_EQ(LoadedLevel(), "Level 5");
    EXPECT_EQ(SceneManagement::ReplayedLevel(), 0);
    EXPECT_EQ(LevelLabel(run), "Level 5");

    // No such level: one line naming it, and the scene stays.
    const std::size_t mark = run.Mark();
    SceneManagement::Instance()->PlayLevel(41);
    run.Frames(2);
    EXPECT_EQ(run.Events("scene", mark), std::vector<Json>{});
    const std::vector<Json> logs = run.GameLogs(mark);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["text"].get<std::string>().find("no level 41"), std::string::npos);
}

// Past the last level the map says all is done and every level is open; Play keeps the wrap
// of the counter (41 plays level 2).
TEST(LevelMapTest, AfterTheLastLevelItShowsAllDoneAndPlayKeepsTheWrap) {
    ScriptedRun run;
    FortyLevels(run);
    run.SeedPrefs({{"SceneSaved", 41}, {"vk_tutorialManagerCompleted_", 1}});
    run.Start("0.3 click LevelsButton\n0.6 click CloseMapButton\n0.8 click PlayButton\n");
    run.Frames(25);
    LevelMap* map = Map(run);
    ASSERT_TRUE(map);
    EXPECT_TRUE(Shown(run, "AllDone"));
    EXPECT_EQ(map->Furthest(), 41);
    EXPECT_EQ(map->Page(), 1);
    for (int page = 1; page >= 0; --page) {
        for (const ButtonState& b : Page(*map)) EXPECT_FALSE(b.locked) << b.level;
        map->PreviousPage();
    }
    run.Frames(40);
    EXPECT_EQ(LoadedLevel(), "Level 2");
    EXPECT_EQ(LevelLabel(run), "Level 41");
    EXPECT_EQ(run.Prefs().GetInt("SceneSaved", 0), 41);
}

// A hundred levels: five pages of touch-sized buttons, each inside the screen, none over
// another or over the page controls, in portrait and in landscape.
TEST(LevelMapTest, AHundredLevelsFitOnTouchSizedButtonsInPortraitAndLandscape) {
    struct Screen {
        int width, height;
        float minSide;  // pixels: at least about 9 mm on a phone of that screen
    };
    for (const Screen screen : {Screen{1080, 1920, 180}, Screen{1920, 1080, 100}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        ScriptedRun run;
        run.EditScene("Game", [](gamerun::SceneJson& scene) {
            ScriptedRun::Fields(*ScriptedRun::FindObject(scene, "Services"),
                                "SceneManagement")["MaxLevel"] = 100;
        });
        run.SeedPrefs({{"SceneSaved", 100}, {"vk_tutorialManagerCompleted_", 1}});
        run.Start("0.3 click LevelsButton\n");
        run.Engine().Screen().width = screen.width;
        run.Engine().Screen().height = screen.height;
        run.Frames(25);
        LevelMap* map = Map(run);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->PageCount(), 5);
        map->PreviousPage();
        map->PreviousPage();
        map->PreviousPage();
        map->PreviousPage();
        std::vector<int> levels;
        for (int page = 0; page < 5; ++page) {
            run.Frames(1);  // laid out after the updates
            std::vector<platform::RectF> rects;
            for (const char* control : {"PreviousPageButton", "NextPageButton", "CloseMapButton",
                                        "PageLabel", "MapTitle", "AllDone"})
                rects.push_back(run.Scene()
                                    .FindByName(control)
                                    ->GetComponent<platform::RectTransform>()
                                    ->Rect());
            const std::size_t controls = rects.size();
            for (const ButtonState& b : Page(*map)) {
                levels.push_back(b.level);
                const platform::RectF r = run.Scene()
                                              .FindByName("Map Level " + std::to_string(b.level))
                                              ->GetComponent<platform::RectTransform>()
                                              ->Rect();
                EXPECT_GE(r.size.x, screen.minSide) << b.level;
                EXPECT_GE(r.size.y, screen.minSide) << b.level;
                EXPECT_GE(r.min.x, 0) << b.level;
                EXPECT_GE(r.min.y, 0) << b.level;
                EXPECT_LE(r.Max().x, screen.width) << b.level;
                EXPECT_LE(r.Max().y, screen.height) << b.level;
                rects.push_back(r);
            }
            for (std::size_t i = controls; i < rects.size(); ++i)
                for (std::size_t j = 0; j < i; ++j) {
                    const platform::RectF& a = rects[i];
                    const platform::RectF& o = rects[j];
                    const bool apart = a.Max().x <= o.min.x || o.Max().x <= a.min.x ||
                                       a.Max().y <= o.min.y || o.Max().y <= a.min.y;
                    EXPECT_TRUE(apart)
                        << "rectangles " << i << " and " << j << " on page " << page << ": "
                        << a.min.x << "," << a.min.y << " " << a.size.x << "x" << a.size.y << " vs "
                        << o.min.x << "," << o.min.y << " " << o.size.x << "x" << o.size.y;
                }
            map->NextPage();
        }
        std::vector<int> all;
        for (int n = 1; n <= 100; ++n) all.push_back(n);
        EXPECT_EQ(levels, all);
    }
}

}  // namespace
