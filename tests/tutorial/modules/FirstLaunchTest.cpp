// A fresh start of the shipped game, headless on the fixed clock: the menu's focus mask lights
// Play (presses elsewhere are caught), then level 1 shows the hand and the gate hint until the
// first drag settles; a second start with the same preference folder shows none of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/ScriptedRun.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/modules/TutorialModule_Arrow.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"
#include "tutorial/modules/TutorialModule_PopUp.h"
#include "tutorial/modules/TutorialModule_QuestMarker.h"
#include "tutorial/modules/TutorialModule_Text3D.h"
#include "tutorial/modules/TutorialModule_VideoPanel.h"

namespace {

using gamerun::Json;
using gamerun::ScriptedRun;

std::string LevelOneSolution() {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/levels/Level 1.input");
    std::stringstream script;
    script << in.rdbuf();
    return script.str();
}

bool Shown(ScriptedRun& run, const std::string& name) {
    platform::SceneObject* o = run.Scene().FindByName(name);
    EXPECT_TRUE(o) << name;
    return o && o->ActiveInHierarchy();
}

std::string PressedAt(ScriptedRun& run, platform::Vec2 screen) {
    platform::Graphic* g = platform::Canvas::RaycastTopmost(run.Scene(), screen);
    return g ? g->Object().name : "nothing";
}

const char* const kModules[] = {"Play Focus", "Tap Play", "Drag Hand", "Gate Hint"};

TEST(FirstLaunchTest, TheMaskLightsPlayThenTheHandShowsTheFirstDragAndBothEndWithIt) {
    ScriptedRun run(/*authoredLevels=*/true);
    // A press on the sound switch while the mask is up, then the level's own solution (Play
    // at 0.5 s, one drag, its release at 1.3 s).
    run.Start("0.3 click SoundButton\n" + LevelOneSolution());
    run.Frames(15);
    EXPECT_TRUE(Shown(run, "Play Focus"));
    EXPECT_TRUE(Shown(run, "Tap Play"));
    auto* mask = run.Find<dockyard::TutorialModule_CutOutMask>("Play Focus");
    ASSERT_TRUE(mask);
    ASSERT_TRUE(mask->TargetUI);
    EXPECT_EQ(mask->TargetUI->Object().name, "PlayButton");
    const platform::RectF play = mask->TargetUI->Rect();
    EXPECT_EQ(PressedAt(run, play.Center()), "PlayButton");
    EXPECT_EQ(PressedAt(run, play.min - platform::Vec2{4, 4}).rfind("Blocker", 0), 0u);
    run.Frames(12);  // past the click on the switch, before Play
    for (const Json& pref : run.Events("pref"))
        EXPECT_NE(pref["key"], "sound") << "the switch was not reached";

    // Play is pressed inside the hole: the menu goes, and with it the mask and the pop-up; the
    // hand and the gate hint follow 0.2 s later.
    run.Frames(16);
    EXPECT_FALSE(Shown(run, "Play Focus"));
    EXPECT_FALSE(Shown(run, "Tap Play"));
    EXPECT_TRUE(Shown(run, "Drag Hand"));
    EXPECT_TRUE(Shown(run, "Gate Hint"));
    auto* hand = run.Find<dockyard::TutorialModule_DynamicHand>("Drag Hand");
    ASSERT_TRUE(hand);
    // The hand works on the boat's cells: from its middle one cell along its axis.
    const platform::Vec3 from = run.Scene().FindByName("Drag From")->Position();
    const platform::Vec3 to = run.Scene().FindByName("Drag To")->Position();
    platform::SceneObject* boat = run.Scene().FindByName("Blue Boat");
    ASSERT_TRUE(boat);
    EXPECT_NEAR(from.x, boat->Position().x + 0.5f, 1e-4f);
    EXPECT_NEAR(from.z, boat->Position().z, 1e-4f);
    EXPECT_NEAR(to.x, from.x - 1, 1e-4f);
    EXPECT_EQ(hand->Points.at(0).HandEventType, dockyard::HandEventType::Holding);

    // The drag settles 0.1 s after its release: the stage ends, and every module with it.
    while (run.Engine().GetClock().Time() < 1.3 + 0.1 - 1e-9) run.Frames(1);
    run.Frames(1);
    for (const char* module : kModules) EXPECT_FALSE(Shown(run, module)) << module;
    EXPECT_EQ(run.Prefs().GetInt("vk_tutorialManagerCompleted_", 0), 1);

    // A second launch with the saved progress shows none of them, in the menu or in play.
    run.Stop();
    run.Start(LevelOneSolution());
    run.Frames(10);
    EXPECT_EQ(PressedAt(run, play.Center()), "PlayButton");
    EXPECT_EQ(PressedAt(run, play.min - platform::Vec2{4, 4}), "MenuPanel");
    for (int frame = 10; frame < 120; ++frame) {
        for (const char* module : kModules) ASSERT_FALSE(Shown(run, module)) << module << frame;
        run.Frames(1);
    }
}

}  // namespace

namespace {

// The manager's catalogue lists one ready template per module, by display name and space;
// each template carries its module and can be placed in the running game without a fault.
TEST(FirstLaunchTest, TheCatalogueListsATemplateOfEachModule) {
    ScriptedRun run;
    run.Start();
    run.Frames(3);
    dockyard::TutorialManager* manager = dockyard::TutorialManager::Instance.Get();
    ASSERT_TRUE(manager);
    using dockyard::TransformSpaceType;
    struct Entry {
        const char* name;
        TransformSpaceType space;
        bool (*holds)(const platform::SceneObject&);
    };
    const Entry expected[] = {
        {"Pop-up", TransformSpaceType::UI,
         [](const platform::SceneObject& o) {
             return o.GetComponent<dockyard::TutorialModule_PopUp>() != nullptr;
         }},
        {"Pointing hand", TransformSpaceType::ThreeD,
         [](const platform::SceneObject& o) {
             auto* hand = o.GetComponent<dockyard::TutorialModule_DynamicHand>();
             return hand && hand->hand && hand->normalHand && hand->clickHand;
         }},
        {"Focus mask", TransformSpaceType::UI,
         [](const platform::SceneObject& o) {
             auto* mask = o.GetComponent<dockyard::TutorialModule_CutOutMask>();
             return mask && mask->MaskObject && mask->MaskFill && mask->ClickBlockers.size() == 4;
         }},
        {"Arrow", TransformSpaceType::ThreeD,
         [](const platform::SceneObject& o) {
             return o.GetComponent<dockyard::TutorialModule_Arrow>() != nullptr;
         }},
        {"Quest marker", TransformSpaceType::UI,
         [](const platform::SceneObject& o) {
             return o.GetComponent<dockyard::TutorialModule_QuestMarker>() != nullptr;
         }},
        {"3D text", TransformSpaceType::ThreeD,
         [](const platform::SceneObject& o) {
             auto* text = o.GetComponent<dockyard::TutorialModule_Text3D>();
             return text && text->textContent && text->TweenData.Obj;
         }},
        {"Video panel", TransformSpaceType::UI,
         [](const platform::SceneObject& o) {
             auto* panel = o.GetComponent<dockyard::TutorialModule_VideoPanel>();
             return panel && panel->videoImage && panel->timeBar && panel->okButton;
         }},
    };
    ASSERT_EQ(manager->TutorialModuleTemplates.size(), std::size(expected));
    platform::SceneObject* canvas = run.Scene().FindByName("Canvas");
    ASSERT_TRUE(canvas);
    const std::size_t mark = run.Mark();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const dockyard::TutorialModuleStruct& entry = manager->TutorialModuleTemplates[i];
        SCOPED_TRACE(entry.Name);
        EXPECT_EQ(entry.Name, expected[i].name);
        EXPECT_EQ(entry.WorldType, expected[i].space);
        ASSERT_TRUE(entry.TutorialModule);
        EXPECT_TRUE(expected[i].holds(*entry.TutorialModule));
        platform::SceneObject& placed = run.Scene().Instantiate(
            *entry.TutorialModule, entry.WorldType == TransformSpaceType::UI ? canvas : nullptr);
        EXPECT_TRUE(expected[i].holds(placed));
    }
    run.Frames(30);
    EXPECT_EQ(run.GameLogs(mark), std::vector<Json>{});
}

}  // namespace
