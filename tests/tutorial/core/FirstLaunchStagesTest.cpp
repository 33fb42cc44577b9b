// The first launch's lesson in the shipped game, headless on the fixed clock: while the menu
// shows, only its focus mask and "Tap Play"; once play has started (by Play or by a reload
// that plays at once), only the hand and the gate text, until the first drag settles; a
// returning player sees neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/lifecycle/SceneManagement.h"
#include "tutorial/core/TutorialManager.h"

namespace {

using dockyard::TutorialManager;
using gamerun::Json;
using gamerun::ScriptedRun;

const char* const kMenuModules[] = {"Play Focus", "Tap Play"};
const char* const kDragModules[] = {"Drag Hand", "Gate Hint"};

bool Shown(ScriptedRun& run, const std::string& name) {
    const platform::SceneObject* o = run.Scene().FindByName(name);
    return o && o->ActiveInHierarchy();
}

// Switched on by its stage (a module under the hidden menu counts as on).
bool On(ScriptedRun& run, const std::string& name) {
    const platform::SceneObject* o = run.Scene().FindByName(name);
    return o && o->ActiveSelf();
}

// The framework's "Stage: ..." lines so far, without their colour markup.
std::vector<std::string> StageLines(ScriptedRun& run, std::size_t from = 0) {
    std::vector<std::string> out;
    for (const Json& line : run.Events("log", from)) {
        const std::string text = line.value("text", "");
        const std::size_t at = text.find("Stage: ");
        if (!ScriptedRun::IsTutorialLog(line) || at == std::string::npos) continue;
        out.push_back(text.substr(at, text.rfind("</color>") - at));
    }
    return out;
}

const std::string kDrag =
    "1.00 pointer down world 3 0.7 2\n"
    "1.05 pointer move world 1.7 0.7 2\n"
    "1.30 pointer up world 1.7 0.7 2\n";

TEST(FirstLaunchStagesTest, TheMenuShowsOnlyItsStageAndPlayOnlyTheDragsUntilTheFirstSettle) {
    ScriptedRun run(/*authoredLevels=*/true);
    run.Start("0.5 click PlayButton\n" + kDrag);
    bool menuStageSeen = false, dragStageSeen = false;
    // Play at 0.5 s; the drag's release at 1.3 s settles 0.1 s later.
    for (int frame = 1; frame <= 100; ++frame) {
        run.Frames(1);
        const double t = run.Engine().GetClock().Time();
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        if (Shown(run, "MenuPanel")) {
            for (const char* m : kDragModules) ASSERT_FALSE(On(run, m)) << m;
            menuStageSeen = menuStageSeen || (Shown(run, "Play Focus") && Shown(run, "Tap Play"));
        } else {
            for (const char* m : kMenuModules) ASSERT_FALSE(On(run, m)) << m;
            if (t < 1.4 - 1e-6 && t > 0.7 + 1e-6) {
                for (const char* m : kDragModules) ASSERT_TRUE(Shown(run, m)) << m;
            }
            dragStageSeen = dragStageSeen || Shown(run, "Drag Hand");
        }
        if (t > 1.4 + 1e-6) {
            for (const char* m : kDragModules) ASSERT_FALSE(On(run, m)) << m;
        }
    }
    EXPECT_TRUE(menuStageSeen);
    EXPECT_TRUE(dragStageSeen);
    EXPECT_EQ(StageLines(run), (std::vector<std::string>{
                                   "Stage: Tap Play started", "Stage: Tap Play completed",
                                   "Stage: Drag A Boat started", "Stage: Drag A Boat completed"}));
    EXPECT_EQ(run.Prefs().GetInt("vk_tutorialManagerCompleted_", 0), 1);
}

// Retry, or any reload that plays at once, before the first drag: play starts before the
// tutorials do, and the menu's stage is still ended so that the hand follows.
TEST(FirstLaunchStagesTest, AReloadThatPlaysAtOnceBeforeTheFirstDragStillShowsTheHand) {
    ScriptedRun run(/*authoredLevels=*/true);
    run.Start("0.5 click PlayButton\n");
    run.Frames(54);  // 0.9 s: the hand shows, no drag yet
    ASSERT_TRUE(Shown(run, "Drag Hand"));
    const std::size_t mark = run.Mark();
    dockyard::SceneManagement::Instance()->RestartScene();
    run.Frames(2);
    EXPECT_FALSE(Shown(run, "MenuPanel"));
    EXPECT_FALSE(Shown(run, "Drag Hand"));
    run.Frames(14);  // the drag's stage waits 0.2 s
    EXPECT_TRUE(Shown(run, "Drag Hand"));
    EXPECT_TRUE(Shown(run, "Gate Hint"));
    for (const char* m : kMenuModules) EXPECT_FALSE(On(run, m)) << m;
    // The menu's stage is passed over without showing.
    EXPECT_EQ(StageLines(run, mark), std::vector<std::string>{"Stage: Drag A Boat started"});
}

struct StoreCase {
    const char* name;
    Json prefs;
    bool lesson;  // whether the first launch's lesson shows
};
void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstLaunchStoreTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(FirstLaunchStoreTest, ProgressInTheStoreSkipsBothStages) {
    const StoreCase& c = GetParam();
    ScriptedRun run(/*authoredLevels=*/true);
    run.SeedPrefs(c.prefs);
    run.Start("0.5 click PlayButton\n");
    bool menu = false, drag = false;
    for (int frame = 0; frame < 60; ++frame) {
        run.Frames(1);
        menu = menu || Shown(run, "Play Focus") || Shown(run, "Tap Play");
        drag = drag || Shown(run, "Drag Hand") || Shown(run, "Gate Hint");
    }
    EXPECT_EQ(menu, c.lesson);
    EXPECT_EQ(drag, c.lesson);
    EXPECT_EQ(run.Prefs().GetInt("vk_tutorialManagerCompleted_", 0), c.lesson ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    FirstLaunchStagesTest, FirstLaunchStoreTest,
    ::testing::Values(StoreCase{"Empty", Json::object(), true},
                      StoreCase{"OnLevelOne", {{"SceneSaved", 1}, {"coin", 40}}, true},
                      StoreCase{"PastLevelOne", {{"SceneSaved", 5}}, false},
                      // Level 1 won and the game closed on the win panel: its stars tell.
                      StoreCase{"LevelOneStarred", {{"stars_1", 2}}, false},
                      StoreCase{"LessonStartedAndProgress",
                                {{"SceneSaved", 2}, {"vk_savedTutorialIndex_", 0}},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
