// The drag under the tilted game camera: a boat follows the pointer's travel on screen
// exactly, also across the tilt (along world Z), wherever on the boat the press began.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/ScriptedRun.h"
#include "game/board/ItemMover.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace {

using gamerun::ScriptedRun;

// A one-cell boat turned a quarter, so that it drags along world Z, in the middle of a five
// by five board (the "Rotated" fixture, played as level 1). A press at a point of the boat
// `height` above the water, then a pointer move by `travel` world units at that height: less
// than a cell moves nothing, more than a cell moves exactly one cell, two cells two.
TEST(BoardViewTest, DragAcrossTheTiltFollowsThePointerExactly) {
    struct Case {
        float height, travel, expectedZ;
    };
    for (Case c : {Case{0.6f, -0.8f, 2}, Case{0.6f, -1.15f, 1}, Case{0.15f, -0.85f, 2},
                   Case{0.15f, -1.15f, 1}, Case{0.6f, -2.2f, 0}, Case{0.15f, 1.15f, 3}}) {
        SCOPED_TRACE("press at height " + std::to_string(c.height) + ", travel " +
                     std::to_string(c.travel));
        ScriptedRun run;
        std::ifstream fixture(DOCKYARD_SOURCE_DIR "/tests/game/fixtures/Rotated.json");
        std::stringstream level;
        level << fixture.rdbuf();
        std::ofstream(run.Assets() / "Resources" / "LevelData" / "Level 1.json") << level.str();
        const std::string h = std::to_string(c.height);
        run.Start("0.5 click PlayButton\n1.0 pointer down world 2 " + h + " 2.2\n" +
                  "1.05 pointer move world 2 " + h + " " + std::to_string(2.2f + c.travel) + "\n");
        dockyard::ItemMover* boat = nullptr;
        while (run.Engine().GetClock().Time() < 1.4) {
            run.Frames(1);
            if (!boat) boat = run.Find<dockyard::ItemMover>("Turned");
        }
        ASSERT_TRUE(boat);
        ASSERT_FALSE(boat->directionX);
        ASSERT_TRUE(boat->IsSelected());
        EXPECT_FLOAT_EQ(boat->Object().Position().z, c.expectedZ);
        // The camera looks down at a slant: the tilt is what this test is about.
        const platform::Camera* camera = platform::Camera::MainIn(run.Scene());
        ASSERT_TRUE(camera);
        EXPECT_LT(camera->Object().Forward().y, -0.5f);
        EXPECT_GT(camera->Object().Forward().z, 0.3f);
    }
}

}  // namespace
