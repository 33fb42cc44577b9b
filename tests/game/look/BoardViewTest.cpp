// The drag under the tilted game camera: a boat follows the pointer's travel on screen
// exactly, also across the tilt (along world Z), wherever on the boat the press began.
#include <gtest/gtest.h>

#include <string>

#include "game/ScriptedRun.h"
#include "game/board/ItemMover.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace {

using gamerun::ScriptedRun;

// Level 4's blue boat lies along Z from (3, 2) with two free cells towards -Z. A press at a
// point of the boat `height` above the water, then a pointer move by `travel` world units at
// that height: less than a cell moves nothing, more than a cell moves exactly one cell.
TEST(BoardViewTest, DragAcrossTheTiltFollowsThePointerExactly) {
    struct Case {
        float height, travel, expectedZ;
    };
    for (Case c : {Case{0.6f, -0.8f, 2}, Case{0.6f, -1.15f, 1}, Case{0.15f, -0.85f, 2},
                   Case{0.15f, -1.15f, 1}, Case{0.6f, -2.2f, 0}}) {
        SCOPED_TRACE("press at height " + std::to_string(c.height) + ", travel " +
                     std::to_string(c.travel));
        ScriptedRun run(/*authoredLevels=*/true);
        {
            platform::PreferenceStore store(run.PrefsFolder());
            store.SetInt("SceneSaved", 4);
        }
        const std::string h = std::to_string(c.height);
        run.Start("0.5 click PlayButton\n1.0 pointer down world 3 " + h + " 2.3\n" +
                  "1.05 pointer move world 3 " + h + " " + std::to_string(2.3f + c.travel) + "\n");
        dockyard::ItemMover* boat = nullptr;
        while (run.Engine().GetClock().Time() < 1.4) {
            run.Frames(1);
            if (!boat) boat = run.Find<dockyard::ItemMover>("Blue Boat");
        }
        ASSERT_TRUE(boat);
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
