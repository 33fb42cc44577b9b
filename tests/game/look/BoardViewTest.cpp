// The drag under the tilted game camera: a boat follows the pointer's travel on screen
// exactly, also across the tilt (along world Z), wherever on the boat the press began.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "game/ScriptedRun.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/BoardView.h"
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

// A phone's safe area (a notch above, a home bar below, exaggerated so that the board as
// fitted without it would reach under it): the board refits into the band
// between the HUD's rows as they stand inside it, and goes back when the insets do.
TEST(BoardViewTest, TheBoardFitsBetweenTheHudBandsInsideTheSafeArea) {
    ScriptedRun run;
    run.Start("0.5 click PlayButton\n");
    // A screen short enough for the board's height to decide the fit.
    run.Engine().Screen() = {1200, 1500};
    run.Frames(60);
    platform::Camera* camera = platform::Camera::MainIn(run.Scene());
    dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
    ASSERT_TRUE(camera && loop && loop->GetCurrentLevel());
    const dockyard::LevelProperties& level = *loop->GetCurrentLevel();
    ASSERT_TRUE(level.GridSpawnPoint);
    // The board's lowest and highest points on screen, its corners at the water line.
    auto extent = [&] {
        const platform::Vec3 o = level.GridSpawnPoint->Position();
        float low = 1e9f, high = -1e9f;
        for (float x : {o.x - 0.5f, o.x + level.GridSize.x - 0.5f})
            for (float z : {o.z - 0.5f, o.z + level.GridSize.y - 0.5f}) {
                const float y = camera->WorldToScreenPoint({x, 0, z}).y;
                low = std::min(low, y), high = std::max(high, y);
            }
        return std::pair{low, high};
    };
    const auto [low, high] = extent();
    const platform::ScreenSize screen = run.Engine().Screen();
    const float safeHeight = static_cast<float>(screen.height - 141 - 400);
    const dockyard::BoardView* view = run.Scene().FindFirstActive<dockyard::BoardView>();
    ASSERT_TRUE(view);
    const float bottomBand = 400 + view->hudBottom * safeHeight / 1920;
    const float topBand =
        static_cast<float>(screen.height) - 141 - view->hudTop * safeHeight / 1920;
    ASSERT_LT(low, bottomBand) << "without insets the board reaches under the home bar's band";

    run.Engine().SafeInsets() = {0, 0, 141, 400};
    run.Frames(2);
    const auto [insetLow, insetHigh] = extent();
    EXPECT_GE(insetLow, bottomBand);
    EXPECT_LE(insetHigh, topBand);

    run.Engine().SafeInsets() = {};
    run.Frames(2);
    const auto [backLow, backHigh] = extent();
    EXPECT_FLOAT_EQ(backLow, low);
    EXPECT_FLOAT_EQ(backHigh, high);
}

}  // namespace
