// The win panel's entrance on the Held board (level 4's) played with its solution, where the
// last passenger is still walking to its seat at the win test: the status turns to Win at the win
// test, the panel waits for the last passenger to land in its seat and for the last full boat to
// show its top for a moment, then shows with its sound and confetti; the confetti never takes a
// press from Next; a passenger that cannot land holds the panel back no longer than maxWait.
// Each boat that fills is celebrated as its top shows. On the Complete board everyone has landed at
// the win test and the full boat's top is still to come: the panel waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "game/passengers/WaterDrop.h"
#include "game/rewards/WinCelebration.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

using dockyard::GameManager;
using dockyard::GameStatus;
using gamerun::BoardRun;
using gamerun::kFrame;

// The blue boat down two cells, which lets every passenger go.
const char* const kSolution =
    "0.5 click PlayButton\n"
    "1.00 pointer down world 3 0.7 2\n"
    "1.05 pointer move world 3 0.7 -0.3\n"
    "1.30 pointer up world 3 0.7 -0.3\n";

bool AnyTravelling(BoardRun& board) {
    for (platform::SceneObject* root : board.run.Scene().Roots())
        for (dockyard::WaterDrop* p : root->GetComponentsInChildren<dockyard::WaterDrop>())
            if (p->IsTravelling()) return true;
    return false;
}

double celebrationCap(BoardRun& board) {
    return board.run.Scene().FindFirstActive<dockyard::WinCelebration>()->maxWait;
}

double afterLastTop(BoardRun& board) {
    return board.run.Scene().FindFirstActive<dockyard::WinCelebration>()->afterLastTop;
}

// When the last boat to fill showed its top.
double LastTop(BoardRun& board) {
    double top = -1;
    for (const auto& block : board.Level()->LevelBuckets)
        if (block) top = std::max(top, block->ClosedAt());
    return top;
}

bool WinPanelShown(BoardRun& board) {
    platform::SceneObject* panel = board.run.Scene().FindByName("WinPanel");
    return panel && panel->ActiveInHierarchy();
}

TEST(WinCelebrationTest, ThePanelWaitsForTheLastLandingAndTheLastTopThenCelebrates) {
    BoardRun board("Held");
    board.Start(kSolution);
    ASSERT_TRUE(
        board.Until([] { return GameManager::Instance()->GameStatus == GameStatus::Win; }, 900));
    const double won = board.Time();
    // The win test ran while the last passenger was still in the air: the panel waits.
    ASSERT_TRUE(AnyTravelling(board));
    EXPECT_FALSE(WinPanelShown(board));
    EXPECT_EQ(board.Sounds("Win"), std::vector<double>{won});  // at the status, as before

    ASSERT_TRUE(board.Until([&] { return WinPanelShown(board); }));
    const double shown = board.Time();
    EXPECT_FALSE(AnyTravelling(board));
    // Then the board stands done a moment: the last full boat's top shows 0.8 s first, and
    // the panel comes in the first frame after that.
    const double top = LastTop(board);
    ASSERT_GT(top, won);
    EXPECT_GE(shown - top, afterLastTop(board) - 1e-6);
    EXPECT_LT(shown - top, afterLastTop(board) + kFrame - 1e-6) << "the panel came late";
    EXPECT_LT(shown - won, celebrationCap(board));  // the board's own times, not the cap
    EXPECT_EQ(board.Times("panel", {{"name", "WinPanel"}}), std::vector<double>{shown});
    EXPECT_EQ(board.Sounds("Celebrate"), std::vector<double>{shown});

    auto* celebration = board.run.Scene().FindFirstActive<dockyard::WinCelebration>();
    ASSERT_TRUE(celebration);
    EXPECT_EQ(celebration->ConfettiCount(), std::size_t(celebration->confettiCount));
    // Flying over Next, the confetti leaves its press to it.
    const platform::Vec2 next =
        board.run.Find<platform::RectTransform>("NextButton")->Rect().Center();
    board.Frames(10);
    platform::Graphic* taker = platform::Canvas::RaycastTopmost(board.run.Scene(), next);
    ASSERT_TRUE(taker);
    EXPECT_EQ(taker->Object().name, "NextButton");

    board.Until([&] { return board.Time() >= shown + celebration->confettiTime + 2 * kFrame; });
    EXPECT_EQ(celebration->ConfettiCount(), 0u);
    std::size_t left = 0;
    for (platform::SceneObject* o : board.run.Scene().FindByName("WinPanel")->Children())
        left += o->name.rfind("Confetti", 0) == 0 ? 1 : 0;
    EXPECT_EQ(left, 0u);  // the pieces are gone with their burst
}

TEST(WinCelebrationTest, APassengerThatCannotLandHoldsThePanelBackAtMostMaxWait) {
    BoardRun board("Held");
    board.run.EditScene("Game", [](gamerun::SceneJson& scene) {
        gamerun::ScriptedRun::Fields(*gamerun::ScriptedRun::FindObject(scene, "Services"),
                                     "WinCelebration")["maxWait"] = 0.1;
    });
    board.Start(kSolution);
    ASSERT_TRUE(
        board.Until([] { return GameManager::Instance()->GameStatus == GameStatus::Win; }, 900));
    const double won = board.Time();
    ASSERT_TRUE(AnyTravelling(board));
    ASSERT_TRUE(board.Until([&] { return WinPanelShown(board); }));
    EXPECT_NEAR(board.Time() - won, 0.1, kFrame / 2);
    EXPECT_TRUE(AnyTravelling(board));  // shown without it
}

TEST(WinCelebrationTest, ALandedPassengersBoatHoldsThePanelUntilItsTopHasShownAMoment) {
    BoardRun board("Complete");
    board.Start("0.5 click PlayButton\n");
    ASSERT_TRUE(
        board.Until([] { return GameManager::Instance()->GameStatus == GameStatus::Win; }, 900));
    // Everyone has landed at the win test; the full boat's top is still to come.
    ASSERT_FALSE(AnyTravelling(board));
    ASSERT_LT(LastTop(board), 0);
    EXPECT_FALSE(WinPanelShown(board));
    ASSERT_TRUE(board.Until([&] { return LastTop(board) > 0; }));
    const double top = LastTop(board);
    EXPECT_FALSE(WinPanelShown(board));
    ASSERT_TRUE(board.Until([&] { return WinPanelShown(board); }));
    EXPECT_GE(board.Time() - top, afterLastTop(board) - 1e-6);
    EXPECT_LT(board.Time() - top, afterLastTop(board) + kFrame - 1e-6);
}

TEST(WinCelebrationTest, EachFullBoatIsCelebratedAsItsTopShows) {
    BoardRun board("Held");
    board.Start(kSolution);
    auto* celebration = board.run.Scene().FindFirstActive<dockyard::WinCelebration>();
    ASSERT_TRUE(celebration);
    dockyard::ItemMover* blue = board.Block("Blue Boat");
    ASSERT_TRUE(blue && blue->boat);
    ASSERT_TRUE(board.Until([&] { return blue->ClosedAt() >= 0; }, 900));
    const double top = blue->ClosedAt();
    // In the frame its top shows: sparks fly and the boat swells.
    EXPECT_EQ(board.Times("boat_celebrated", {{"block", "Blue Boat"}}), std::vector<double>{top});
    EXPECT_GE(celebration->SparkCount(), std::size_t(celebration->sparkCount));
    board.Frames(6);
    EXPECT_GT(blue->boat->LocalScale().x, 1.02f);
    board.Until([&] { return board.Time() >= top + celebration->sparkTime + 2 * kFrame; });
    EXPECT_EQ(blue->boat->LocalScale().x, 1.0f) << "back to its own size";
    EXPECT_EQ(blue->boat->LocalScale().y, 1.0f);
    // Every boat that filled was celebrated once, and the sparks are gone.
    board.Frames(120);
    int full = 0;
    for (const auto& block : board.Level()->LevelBuckets) {
        if (!block || block->ClosedAt() < 0) continue;
        ++full;
        EXPECT_EQ(board.Times("boat_celebrated", {{"block", block->Object().name}}),
                  std::vector<double>{block->ClosedAt()})
            << block->Object().name;
    }
    EXPECT_EQ(full, 2);
    EXPECT_EQ(celebration->BoatsCelebrated(), 2u);
    EXPECT_EQ(celebration->SparkCount(), 0u);
    std::size_t left = 0;
    for (platform::SceneObject* root : board.run.Scene().Roots())
        left += root->name.rfind("Spark", 0) == 0 ? 1 : 0;
    EXPECT_EQ(left, 0u);
}

// The celebration stages the panel only while it is enabled: disabled, the interface service
// shows the panel in the win's own frame without a celebration; enabled again, it stages the
// panel once more.
TEST(WinCelebrationTest, ThePanelShowsAtOnceWhileTheCelebrationIsDisabled) {
    for (const bool reenabled : {false, true}) {
        SCOPED_TRACE(reenabled ? "enabled again" : "disabled");
        BoardRun board("Held");
        board.Start(kSolution);
        auto* celebration = board.run.Scene().FindFirstActive<dockyard::WinCelebration>();
        ASSERT_TRUE(celebration);
        celebration->SetEnabled(false);
        if (reenabled) celebration->SetEnabled(true);
        ASSERT_TRUE(board.Until(
            [] { return GameManager::Instance()->GameStatus == GameStatus::Win; }, 900));
        ASSERT_TRUE(AnyTravelling(board));
        EXPECT_EQ(WinPanelShown(board), !reenabled);
        ASSERT_TRUE(board.Until([&] { return WinPanelShown(board); }));
        board.Frames(2);
        EXPECT_EQ(board.Sounds("Celebrate").size(), reenabled ? 1u : 0u);
        EXPECT_EQ(celebration->ConfettiCount() > 0, reenabled);
    }
}

// A boat authored full never runs a completion: the panel does not wait for its top.
TEST(WinCelebrationTest, ABoatFullFromTheStartHoldsNothingBack) {
    BoardRun board("Gates", [](gamerun::SceneJson& root) {
        std::function<void(gamerun::SceneJson&)> fill = [&](gamerun::SceneJson& o) {
            if (o.value("name", "") == "Open")
                for (gamerun::SceneJson& c : o["components"])
                    if (c["type"] == "ItemMover") c["fields"]["guestCount"] = 1;
            if (o.contains("children"))
                for (gamerun::SceneJson& child : o["children"]) fill(child);
        };
        fill(root);
    });
    board.Start("0.5 click PlayButton\n");
    board.Frames(40);
    dockyard::ItemMover* open = board.Block("Open");
    ASSERT_TRUE(open);
    ASSERT_EQ(open->guestCount, static_cast<int>(open->seatPoses.size()));
    GameManager::Instance()->Win();
    EXPECT_TRUE(WinPanelShown(board));
}

}  // namespace
