// The game scene's first tutorial, run headlessly as the program runs: it teaches the first
// drag, ends when gameplay reports the first settled move, and is not shown again in a later
// launch with the same preference folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"

namespace {

using dockyard::TutorialManager;
using gamerun::Json;
using gamerun::ScriptedRun;

// The plain messages of the framework's log lines in the run so far.
std::vector<std::string> Messages(ScriptedRun& run, std::size_t from = 0) {
    std::vector<std::string> out;
    for (const Json& line : run.Events("log", from)) {
        const std::string text = line.value("text", "");
        const std::size_t open = text.find('>', text.find('\n'));
        const std::size_t close = text.rfind("</color>");
        if (text.find("VELMORAK TUTORIAL SYSTEM") == std::string::npos || open == std::string::npos)
            continue;
        out.push_back(text.substr(open + 1, close - open - 1));
    }
    return out;
}

TEST(GameTutorialTest, PlayEndsTheMenuStageTheFirstSettledMoveTheDragStageAndTheNextLaunchNeither) {
    ScriptedRun run;
    run.Start("0.5 click PlayButton\n");
    run.Frames(20);
    TutorialManager* manager = TutorialManager::Instance.Get();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->Tutorials.size(), 1u);
    ASSERT_EQ(manager->Tutorials[0]->Stages.size(), 2u);
    dockyard::TutorialStage* menu = manager->Tutorials[0]->StageAt(0);
    dockyard::TutorialStage* drag = manager->Tutorials[0]->StageAt(1);
    ASSERT_TRUE(menu && drag);
    EXPECT_EQ(Messages(run), std::vector<std::string>{"Stage: Tap Play started"});
    // What the game does after a block settles: while the menu shows it is not the drag's
    // stage that runs, so nothing moves on.
    EXPECT_FALSE(manager->StageCompleted(0, 1));
    EXPECT_FALSE(menu->StageIsCompleted);

    run.Frames(30);  // Play at 0.5 s, the drag's stage shows 0.2 s later
    EXPECT_TRUE(menu->StageIsCompleted);
    EXPECT_FALSE(drag->StageIsCompleted);
    EXPECT_EQ(Messages(run),
              (std::vector<std::string>{"Stage: Tap Play started", "Stage: Tap Play completed",
                                        "Stage: Drag A Boat started"}));

    const std::size_t mark = run.Mark();
    ASSERT_FALSE(manager->AllTutorialsCompleted());
    EXPECT_TRUE(manager->StageCompleted(0, 1));
    EXPECT_TRUE(drag->StageIsCompleted);
    EXPECT_TRUE(manager->AllTutorialsCompleted());
    EXPECT_FALSE(manager->Object().ActiveSelf());
    run.Frames(1);
    EXPECT_EQ(Messages(run, mark), (std::vector<std::string>{"Stage: Drag A Boat completed",
                                                             "Tutorial: First Move completed",
                                                             "All tutorials completed!"}));
    EXPECT_EQ(run.Events("pref", mark),
              (std::vector<Json>{
                  {{"event", "pref"}, {"key", "vk_tutorialManagerCompleted_"}, {"value", 1}}}));
    EXPECT_EQ(run.Prefs().GetInt("vk_savedTutorialIndex_", -1), 0);

    run.Stop();
    run.Start();
    run.Frames(30);
    manager = TutorialManager::Instance.Get();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->AllTutorialsCompleted());  // what the game asks before reporting
    EXPECT_FALSE(manager->Object().ActiveSelf());
    EXPECT_EQ(Messages(run), std::vector<std::string>{});
    EXPECT_FALSE(manager->Tutorials[0]->StageAt(0)->StageIsCompleted);  // never armed
    EXPECT_EQ(manager->Tutorials[0]->CurrentStageIndex, 0);
}

// The same through play: level 1 with its hand-found drag. The stage ends when the dragged
// boat settles (a tenth of a second after the release), not at the press; the next launch
// with the same folder neither starts nor shows it.
TEST(GameTutorialTest, OnLevelOneTheFirstSettledDragEndsTheStageOnceForGood) {
    ScriptedRun run(/*authoredLevels=*/true);
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/levels/Level 1.input");
    std::stringstream script;
    script << in.rdbuf();
    ASSERT_NE(script.str().find("pointer up"), std::string::npos);
    // When the release comes: the settle follows it by 0.1 s.
    double release = 0;
    for (std::string line; std::getline(script, line);)
        if (line.find("pointer up") != std::string::npos) release = std::stod(line);
    run.Start(script.str());
    TutorialManager* manager = nullptr;
    for (int frame = 0; frame < int(release * 60); ++frame) run.Frames(1);
    manager = TutorialManager::Instance.Get();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->AllTutorialsCompleted());
    EXPECT_EQ(Messages(run),
              (std::vector<std::string>{"Stage: Tap Play started", "Stage: Tap Play completed",
                                        "Stage: Drag A Boat started"}));
    run.Frames(12);
    EXPECT_TRUE(manager->AllTutorialsCompleted());
    EXPECT_EQ(Messages(run), (std::vector<std::string>{
                                 "Stage: Tap Play started", "Stage: Tap Play completed",
                                 "Stage: Drag A Boat started", "Stage: Drag A Boat completed",
                                 "Tutorial: First Move completed", "All tutorials completed!"}));
    EXPECT_EQ(run.Prefs().GetInt("vk_tutorialManagerCompleted_", 0), 1);

    run.Stop();
    run.Start(script.str());
    run.Frames(int(release * 60) + 60);
    manager = TutorialManager::Instance.Get();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->Object().ActiveSelf());
    EXPECT_EQ(Messages(run), std::vector<std::string>{});
}

// A store with progress but none of the lesson's keys (a player from before the lesson): the
// lesson is skipped as the scene starts, so neither the menu's mask nor the level's hand shows.
TEST(GameTutorialTest, AStoreWithProgressButNoLessonKeysSkipsBothStagesAtTheStart) {
    ScriptedRun run(/*authoredLevels=*/true);
    std::ofstream(run.PrefsFolder() / "prefs.json") << R"({"SceneSaved": 5})";
    run.Start("0.5 click PlayButton\n");
    const auto shown = [&](const char* name) {
        const platform::SceneObject* o = run.Scene().FindByName(name);
        return o && o->ActiveInHierarchy();
    };
    run.Frames(2);
    TutorialManager* manager = TutorialManager::Instance.Get();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->AllTutorialsCompleted());
    EXPECT_EQ(run.Prefs().GetInt("vk_tutorialManagerCompleted_", 0), 1);
    for (int frame = 0; frame < 90; ++frame) {
        for (const char* name : {"Play Focus", "Tap Play", "Drag Hand", "Gate Hint"})
            ASSERT_FALSE(shown(name)) << name << " at frame " << frame;
        run.Frames(1);
    }
    EXPECT_EQ(Messages(run), std::vector<std::string>{"Skipped All Tutorials!"});
}

}  // namespace
