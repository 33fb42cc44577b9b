// The level loop on small fixture boards: the queue's gathering and layout, the dispatch and
// its restarts, the countdown and its text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::GameLoop;
using dockyard::GameManager;
using dockyard::GameStatus;
using dockyard::ItemColor;
using dockyard::WaterDrop;
using gamerun::BoardRun;
using gamerun::kFrame;
using gamerun::kTimeTolerance;
using gamerun::SceneJson;
using gamerun::ScriptedRun;

WaterDrop* Front(BoardRun& board) {
    auto& queue = board.Level()->LevelWaterDrops;
    return queue.empty() ? nullptr : queue[0].Get();
}

std::string TargetBlock(const WaterDrop& drop) {
    return drop.MyTargetItem && drop.MyTargetItem->ItemMover
               ? drop.MyTargetItem->ItemMover->Object().name
               : "<none>";
}

TEST(GameLoopTest, QueueIsSortedByXLargestFirstAndLaidOutFromTheSpawnPoint) {
    BoardRun board("Queue");  // authored x: Blue 3, Red 5, Green 5, Yellow 1
    board.Start();
    std::vector<ItemColor> order;
    for (const auto& drop : board.Level()->LevelWaterDrops) order.push_back(drop->Color);
    EXPECT_EQ(order, (std::vector<ItemColor>{ItemColor::Red, ItemColor::Green, ItemColor::Blue,
                                             ItemColor::Yellow}));
    board.Frames(30);  // the 0.25 s layout tweens, started again by the board change at 0.1 s
    const platform::Vec3 spawn = board.Level()->SpawnPoint->Position();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const platform::Vec3 p = board.Level()->LevelWaterDrops[i]->Object().Position();
        EXPECT_NEAR(p.x, spawn.x, 1e-5) << i;
        EXPECT_NEAR(p.z, spawn.z + float(i), 1e-5) << i;
    }
}

TEST(GameLoopTest, BoardChangesWithinTheWaitCollapseIntoOneDispatchRun) {
    BoardRun board("Unreachable");  // every dispatch run says "wau" once
    board.Start();
    board.Frames(60);
    // The blocks' Init and the item service's start both asked; one run answered.
    EXPECT_EQ(board.Logs("wau").size(), 1u);

    GameLoop* loop = GameLoop::Instance().Get();
    loop->CheckItems();
    board.Frames(4);
    loop->CheckItems();
    board.Frames(4);
    loop->CheckItems();
    const double last = board.Time();
    board.Frames(60);
    const std::vector<double> runs = board.Logs("wau");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1], last + 0.2, kTimeTolerance);
}

TEST(GameLoopTest, UnreachableGateSaysWauAndTheNextCandidateIsTried) {
    BoardRun board("Wau");
    board.Start();
    ASSERT_TRUE(board.Until([&] { return board.Level()->LevelWaterDrops.empty(); }, 60));
    EXPECT_EQ(board.Logs("wau").size(), 1u);
    WaterDrop* drop = board.run.Find<WaterDrop>("Passenger Blue");
    ASSERT_TRUE(drop);
    EXPECT_EQ(TargetBlock(*drop), "Near Boat");
    // The search opened the gate cells for itself only.
    EXPECT_FALSE(
        board.Tile("Far Boat")->MyGrid->Object().GetComponent<dockyard::Node>()->walkable());
    EXPECT_FALSE(
        board.Tile("Near Boat")->MyGrid->Object().GetComponent<dockyard::Node>()->walkable());
}

TEST(GameLoopTest, EarlierBlockWinsAlthoughFarther) {
    BoardRun board("TwoGates");
    board.Start();  // the start control is never used: the dispatch does not look at it
    ASSERT_TRUE(board.Until([&] { return board.Level()->LevelWaterDrops.empty(); }, 60));
    EXPECT_EQ(TargetBlock(*board.run.Find<WaterDrop>("Passenger Blue")), "Far Boat");
    EXPECT_TRUE(board.Logs("wau").empty());
    EXPECT_EQ(GameManager::Instance()->GameStatus, GameStatus::Null);
}

TEST(GameLoopTest, BlockWithEverySeatReservedIsNoTargetEvenWithItsGateOpen) {
    BoardRun board("TwoGates", [](SceneJson& root) {
        SceneJson& far = *ScriptedRun::FindObject(root, "Far Boat");
        ScriptedRun::Fields(far, "ItemMover")["guestCount"] = 1;  // its one seat is taken
        ScriptedRun::Fields(*ScriptedRun::FindObject(far, "Gate Tile"), "Item")["isDoorOpen"] =
            true;
    });
    board.Start();
    ASSERT_TRUE(board.Until([&] { return board.Level()->LevelWaterDrops.empty(); }, 60));
    EXPECT_TRUE(board.Tile("Far Boat")->isDoorOpen);  // a full block's gate is not evaluated
    EXPECT_EQ(TargetBlock(*board.run.Find<WaterDrop>("Passenger Blue")), "Near Boat");
}

TEST(GameLoopTest, EntryCellHeldByAnotherColourKeepsTheQueueWaiting) {
    BoardRun board("Entry");
    board.Start();
    board.Frames(120);
    ASSERT_TRUE(Front(board));
    EXPECT_EQ(Front(board)->Color, ItemColor::Blue);
    EXPECT_TRUE(board.Tile("Blue Boat")->isDoorOpen);  // a path would exist
    EXPECT_TRUE(board.Sounds("WaterSplash").empty());
    EXPECT_TRUE(board.Logs("wau").empty());
}

TEST(GameLoopTest, EntryCellHoldingAGateOfThePassengersColourLetsTheScanGoOn) {
    BoardRun board("Entry", [](SceneJson& root) {
        ScriptedRun::Fields(*ScriptedRun::FindObject(root, "Entry Boat"),
                            "ItemMover")["ItemColor"] = "Blue";
    });
    board.Start();
    ASSERT_TRUE(board.Until([&] { return board.Level()->LevelWaterDrops.empty(); }, 60));
    // The entry's own gate is first: start and target are one cell, an empty path.
    EXPECT_EQ(board.Logs("wau").size(), 1u);
    EXPECT_EQ(TargetBlock(*board.run.Find<WaterDrop>("Passenger Blue")), "Blue Boat");
}

SceneJson& LevelFields(SceneJson& root) {
    for (SceneJson& c : root["components"])
        if (c["type"] == "LevelProperties") return c["fields"];
    throw std::runtime_error("no LevelProperties");
}

TEST(GameLoopTest, LevelTimeIsTruncatedAndShownAsMinutesAndSeconds) {
    BoardRun board("Unreachable", [](SceneJson& root) { LevelFields(root)["LevelTime"] = 59.7; });
    board.Start();
    EXPECT_EQ(board.run.Find<platform::Text>("TimeText")->text, "00:59");
    board.Frames(120);  // not playing: the countdown waits
    EXPECT_EQ(GameLoop::Instance()->CurrentTime(), 59.0f);
    for (auto [seconds, text] : std::vector<std::pair<float, std::string>>{
             {75.9f, "01:15"},
             {600, "10:00"},
             {0.4f, "00:00"},
             {6000, "100:00"},
             {-0.02f, "00:00"},
             {-3e9f, "00:00"},
             {3e9f, "1440:00"},
             {std::numeric_limits<float>::infinity(), "1440:00"},
             {std::numeric_limits<float>::quiet_NaN(), "00:00"}})
        EXPECT_EQ(GameLoop::CalculateRemainingTime(seconds), text) << seconds;
}

// A countdown beyond int's range once showed "-35791394:-8" (an undefined conversion). A level
// file asking for more than the bound is refused before it is played (BrokenLevelTest); one
// built in code is clamped where the countdown starts, and said.
TEST(GameLoopTest, AbsurdLevelTimesBuiltInCodeAreClampedAndReportedOnce) {
    BoardRun board("Unreachable");
    board.Start();
    dockyard::LevelProperties* level = board.Level();
    ASSERT_TRUE(level);
    for (const float authored : {3e9f, std::numeric_limits<float>::infinity()}) {
        level->LevelTime = authored;
        EXPECT_EQ(GameLoop::ReadLevelTime(*level), GameLoop::kMaxLevelTime) << authored;
    }
    level->LevelTime = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(GameLoop::ReadLevelTime(*level), 0.0f);
    level->LevelTime = GameLoop::kMaxLevelTime;
    EXPECT_EQ(GameLoop::ReadLevelTime(*level), GameLoop::kMaxLevelTime);
    int reported = 0;
    for (const gamerun::Json& e : board.run.Events("log"))
        reported += e["text"].get<std::string>().rfind("GameLoop: LevelTime", 0) == 0;
    EXPECT_EQ(reported, 3);
}

TEST(GameLoopTest, CountdownEndingWhilePlayingLosesTheLevel) {
    BoardRun board("Unreachable", [](SceneJson& root) { LevelFields(root)["LevelTime"] = 2; });
    board.Start("0.5 click PlayButton\n");
    ASSERT_TRUE(board.Until(
        [] { return GameManager::Instance()->GameStatus == GameStatus::GameOver; }, 300));
    const std::vector<double> play = board.Times("status", {{"value", "Playing"}});
    const std::vector<double> over = board.Times("status", {{"value", "GameOver"}});
    ASSERT_EQ(play.size(), 1u);
    ASSERT_EQ(over.size(), 1u);
    // Two seconds of frames while playing, then the first frame that starts with none left.
    EXPECT_GE(over[0] - play[0], 2.0 + kFrame - kTimeTolerance);
    EXPECT_LE(over[0] - play[0], 2.0 + 2 * kFrame + kTimeTolerance);
    EXPECT_EQ(board.run.Find<platform::Text>("TimeText")->text, "00:00");
    // A later win test changes nothing.
    GameManager::Instance()->Win();
    EXPECT_EQ(GameManager::Instance()->GameStatus, GameStatus::GameOver);
}

}  // namespace

// Without a level the loop remembers that it found none, but a level that appears later
// (made, or switched on) is found at the next question.
TEST(GameLoopTest, ALevelThatAppearsAfterANoLevelAnswerIsFound) {
    struct Case {
        const char* how;
        bool startInactive;
    };
    for (Case c : {Case{"made later", false}, Case{"switched on later", true}}) {
        SCOPED_TRACE(c.how);
        ScriptedRun run;
        run.Start("", "Game");
        run.Frames(2);
        GameLoop* loop = GameLoop::Instance().Get();
        ASSERT_TRUE(loop);
        while (auto* level = run.Scene().FindFirstActive<dockyard::LevelProperties>()) {
            run.Scene().Destroy(level->Object());
            run.Frames(1);
        }
        ASSERT_FALSE(loop->GetCurrentLevel());
        ASSERT_FALSE(loop->GetCurrentLevel());  // answered from memory
        platform::SceneObject& late = run.Scene().CreateObject("Late Level");
        if (c.startInactive) late.SetActive(false);
        late.AddComponent<dockyard::LevelProperties>();
        if (c.startInactive) {
            EXPECT_FALSE(loop->GetCurrentLevel());
            late.SetActive(true);
        }
        EXPECT_EQ(loop->GetCurrentLevel().Get(), late.GetComponent<dockyard::LevelProperties>());
    }
}
