// The win panel's entrance on the Held board (level 4's) played with its solution, where the
// last passenger is still walking to its seat at the win test: the status turns to Win at the win
// test, the panel waits for the last passenger to land in its seat and then shows with its sound
// and confetti; the confetti never takes a press from Next; a passenger that cannot land holds the
// panel back no longer than maxWait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/passengers/WaterDrop.h"
#include "game/services/WinCelebration.h"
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

bool WinPanelShown(BoardRun& board) {
    platform::SceneObject* panel = board.run.Scene().FindByName("WinPanel");
    return panel && panel->ActiveInHierarchy();
}

TEST(WinCelebrationTest, ThePanelWaitsForTheLastLandingThenCelebrates) {
    BoardRun board("Held");
    board.Start(kSolution);
    ASSERT_TRUE(
        board.Until([] { return GameManager::Instance()->GameStatus == GameStatus::Win; }, 900));
    const double won = board.Time();
    // The win test ran while the last passenger was still in the air: the panel waits.
    ASSERT_TRUE(AnyTravelling(board));
    EXPECT_FALSE(WinPanelShown(board));
    EXPECT_EQ(board.Sounds("Win"), std::vector<double>{won});  // at the status, as before

    bool travelledBefore = true;
    ASSERT_TRUE(board.Until([&] {
        if (WinPanelShown(board)) return true;
        travelledBefore = AnyTravelling(board);
        return false;
    }));
    const double shown = board.Time();
    EXPECT_TRUE(travelledBefore) << "the panel came a frame late";
    EXPECT_FALSE(AnyTravelling(board));
    EXPECT_GT(shown, won);
    EXPECT_LT(shown - won, celebrationCap(board));  // the landing's time, not the cap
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

}  // namespace
