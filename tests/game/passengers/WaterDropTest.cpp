// A passenger's departure, walk and seating on fixture boards, timed on the fixed clock from
// the moment it sets off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"

namespace {

using dockyard::GameManager;
using dockyard::GameStatus;
using dockyard::ItemMover;
using dockyard::WaterDrop;
using gamerun::BoardRun;
using gamerun::kFrame;
using gamerun::kTimeTolerance;

using gamerun::AfterWaits;
// The path is (2, 3), (2, 2), then the gate cell (2, 1): three steps of 0.22 s.

TEST(WaterDropTest, TimelineOfOneDeparture) {
    BoardRun board("Timeline");  // a blue passenger for the two-seat boat, a red one behind
    board.Start();
    WaterDrop* blue = board.Level()->LevelWaterDrops[0].Get();
    WaterDrop* red = board.Level()->LevelWaterDrops[1].Get();
    ASSERT_TRUE(board.Until(
        [&] { return board.Block("Blue Boat") && board.Block("Blue Boat")->guestCount == 1; }));
    const double t0 = board.Time();
    ItemMover* boat = board.Block("Blue Boat");
    // At departure: seat reserved, out of the queue, block busy, diving, water sound.
    EXPECT_EQ(blue->seatNumber, 0);
    ASSERT_EQ(board.Level()->LevelWaterDrops.size(), 1u);
    EXPECT_EQ(board.Level()->LevelWaterDrops[0].Get(), red);
    EXPECT_TRUE(boat->IsBusy);
    EXPECT_EQ(blue->animator->CurrentState(), "Dive");
    EXPECT_EQ(board.Sounds("WaterSplash"), std::vector<double>{t0});
    EXPECT_EQ(blue->targets.size(), 3u);
    const platform::Vec3 waiting = red->Object().Position();

    ASSERT_TRUE(board.Until([&] { return board.run.Scene().FindByName("Water Splash"); }));
    EXPECT_NEAR(board.Time() - t0, 0.1, kTimeTolerance);

    ASSERT_TRUE(board.Until([&] { return blue->animator->CurrentState() == "Sitting"; }));
    EXPECT_NEAR(board.Time(), AfterWaits(t0, {0.22, 0.22}), kTimeTolerance);

    // The remaining queue moves up one second after the departure (a tween writes its start
    // value in its first frame, so the move shows one frame later).
    ASSERT_TRUE(board.Until([&] { return red->Object().Position() != waiting; }));
    EXPECT_NEAR(board.Time() - t0, 1.0 + kFrame, kTimeTolerance);

    ASSERT_TRUE(board.Until([&] { return !boat->IsBusy; }, 400));
    EXPECT_NEAR(board.Time(), AfterWaits(t0, {0.22, 0.22, 0.22, 2.5}), kTimeTolerance);
    // Seated on the boat with a tick mark; the red passenger stays, so there is no win.
    EXPECT_EQ(blue->Object().Parent(), boat->boat.Get());
    EXPECT_NE(board.run.Scene().FindByName("Tick"), nullptr);
    EXPECT_EQ(GameManager::Instance()->GameStatus, GameStatus::Null);
    EXPECT_TRUE(board.Sounds("BoatCompleted").empty());
}

TEST(WaterDropTest, LastSeatCompletesTheBoatAndTheEmptiedQueueWins) {
    BoardRun board("Complete");  // two blue passengers for the two-seat boat
    board.Start();
    WaterDrop* first = board.Level()->LevelWaterDrops[0].Get();
    WaterDrop* second = board.Level()->LevelWaterDrops[1].Get();
    ASSERT_TRUE(board.Until(
        [&] { return board.Block("Blue Boat") && board.Block("Blue Boat")->guestCount == 2; }));
    const double t1 = board.Time();
    ItemMover* boat = board.Block("Blue Boat");
    EXPECT_EQ(first->seatNumber, 0);
    EXPECT_EQ(second->seatNumber, 1);
    ASSERT_EQ(board.Sounds("WaterSplash").size(), 2u);
    EXPECT_NEAR(t1 - board.Sounds("WaterSplash")[0], 0.3, kTimeTolerance);  // 0.1 + 0.2 s

    // Only the last seat's arrival completes the block.
    ASSERT_TRUE(board.Until([&] { return !board.Sounds("BoatCompleted").empty(); }));
    const double arrival = AfterWaits(t1, {0.22, 0.22});
    EXPECT_NEAR(board.Time(), arrival, kTimeTolerance);
    EXPECT_TRUE(boat->Items[0]->isDoorOpen);
    ASSERT_TRUE(board.Until([&] { return boat->boatTop->ActiveSelf(); }));
    EXPECT_NEAR(board.Time(), AfterWaits(arrival, {0.4}), kTimeTolerance);
    EXPECT_FALSE(boat->Items[0]->isDoorOpen);  // the completion closed the gates
    board.Frames(6);                           // 0.1 s: the pop
    EXPECT_NEAR(boat->boatTop->LocalScale().x, 1.1f, 1e-4);

    board.Frames(6);
    EXPECT_NEAR(boat->boatTop->LocalScale().x, 1.0f, 1e-4);
    // The first win test that finds the queue empty: the first passenger's, 1.1 s after it
    // set off, while the second is still on its way.
    const std::vector<double> won = board.Times("status", {{"value", "Win"}});
    ASSERT_EQ(won.size(), 1u);
    EXPECT_NEAR(won[0], board.Sounds("WaterSplash")[0] + 1.1, kTimeTolerance);
    board.Frames(60);
    EXPECT_EQ(board.Sounds("BoatCompleted").size(), 1u);
    EXPECT_EQ(first->Object().Parent(), boat->boat.Get());
    EXPECT_EQ(second->Object().Parent(), boat->boat.Get());
    int ticks = 0;
    for (platform::SceneObject* child : boat->boat->Children()) ticks += child->name == "Tick";
    EXPECT_EQ(ticks, 2);
}

TEST(WaterDropTest, PathsThatReachNoFreeSeatLeaveThePassengerWhereItIs) {
    BoardRun board("Entry");  // the entry is held by red: the blue passenger never leaves
    board.Start();
    board.Frames(30);
    WaterDrop* blue = board.Level()->LevelWaterDrops[0].Get();
    dockyard::Item* gate = board.Tile("Blue Boat");
    auto node = [&](int x, int z) {
        return platform::Ref<dockyard::Node>(
            board.Cell(x, z)->Object().GetComponent<dockyard::Node>());
    };
    blue->MoveWaterDrop({}, *gate);                        // no path
    blue->MoveWaterDrop({node(4, 3), node(4, 4)}, *gate);  // ends on an empty cell
    gate->ItemMover->guestCount = 1;                       // the one seat already taken
    blue->MoveWaterDrop({node(4, 3), node(4, 2)}, *gate);
    EXPECT_EQ(board.Level()->LevelWaterDrops.size(), 1u);
    EXPECT_EQ(gate->ItemMover->guestCount, 1);
    EXPECT_FALSE(gate->ItemMover->IsBusy);
    EXPECT_TRUE(board.Sounds("WaterSplash").empty());
}

}  // namespace
