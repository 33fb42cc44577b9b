// A gate's look follows its gate the same frame: shutting an open gate takes its arrow and
// its target disc away at the next frame, and the disc moves to the gate taken instead;
// opening it again brings both back.
#include <gtest/gtest.h>

#include "game/BoardRun.h"
#include "game/board/Item.h"
#include "game/look/GateLook.h"
#include "platform/core/SceneObject.h"

namespace {

using gamerun::BoardRun;

TEST(GateLookTest, ShuttingAndOpeningAGateShowsTheFrameAfter) {
    BoardRun board("TwoGates");
    board.Start();
    dockyard::Item* far = nullptr;
    dockyard::Item* near = nullptr;
    ASSERT_TRUE(board.Until([&] {
        far = board.Tile("Far Boat");
        near = board.Tile("Near Boat");
        return far && near && far->isDoorOpen && near->isDoorOpen;
    })) << "the gates never opened";
    board.Frames(1);
    const auto* farLook = far->Object().GetComponent<dockyard::GateLook>();
    const auto* nearLook = near->Object().GetComponent<dockyard::GateLook>();
    ASSERT_TRUE(farLook && nearLook);
    ASSERT_TRUE(farLook->ShowsOpen() && farLook->ShowsTarget());
    ASSERT_TRUE(nearLook->ShowsOpen() && !nearLook->ShowsTarget());

    far->isDoorOpen = false;
    board.Frames(1);
    EXPECT_FALSE(farLook->ShowsOpen());
    EXPECT_FALSE(farLook->ShowsBlocked());
    EXPECT_FALSE(farLook->ShowsTarget());
    EXPECT_TRUE(nearLook->ShowsTarget()) << "the passenger takes the other gate now";
    ASSERT_TRUE(farLook->marker);
    EXPECT_FALSE(farLook->marker->ActiveSelf()) << "no arrow on a shut gate";

    far->isDoorOpen = true;
    board.Frames(1);
    EXPECT_TRUE(farLook->ShowsOpen());
    EXPECT_TRUE(farLook->ShowsTarget());
    EXPECT_FALSE(nearLook->ShowsTarget());
    EXPECT_TRUE(farLook->marker->ActiveSelf());
}

}  // namespace
