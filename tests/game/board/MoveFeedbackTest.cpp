// The sound and touch of a drag on the Drag board: a soft tick with every counted step, and a
// push against a rock, another boat or the board's edge answered by one knock and a nudge of
// the boat model that returns to where the block rests. The step rule stays as it was: a
// push counts nothing and moves no cell link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "game/BoardRun.h"
#include "game/board/ItemMover.h"
#include "platform/core/SceneObject.h"

namespace {

using gamerun::BoardRun;
using platform::Vec3;

struct PushCase {
    const char* name;
    const char* block;
    float x, z;        // where it lies
    const char* drag;  // the pointer's lines after the press on it at 1.0 s
    int steps;         // counted steps, each with its tick and haptic
    int bumps;
    float endX;   // where the block rests after the release
    float leanX;  // the sign of the model's lean (0: none)
};
void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

// Runner on (2, 0) with a rock at (1, 0); Stuck on (2, 2) against Wall on (3, 2); Far Boat
// on (0, 0) at the board's left edge.
const PushCase kCases[] = {
    {"TwoFreeSteps", "Runner", 2, 0,
     "1.05 pointer move world 4.3 0.7 0\n1.5 pointer up world 4.3 0.7 0\n", 2, 0, 4, 0},
    {"AgainstABoat", "Stuck", 2, 2,
     "1.05 pointer move world 3.3 0.7 2\n1.5 pointer up world 3.3 0.7 2\n", 0, 1, 2, +1},
    {"AgainstARock", "Runner", 2, 0,
     "1.05 pointer move world 0.7 0.7 0\n1.5 pointer up world 0.7 0.7 0\n", 0, 1, 2, -1},
    {"AgainstTheEdge", "Far Boat", 0, 0,
     "1.05 pointer move world -1.3 0.7 0\n1.5 pointer up world -1.3 0.7 0\n", 0, 1, 0, -1},
    // The pointer leads two cells past the boat and lingers: one push, one knock.
    {"HeldAgainstABoat", "Stuck", 2, 2,
     "1.05 pointer move world 4.6 0.7 2\n1.6 pointer up world 4.6 0.7 2\n", 0, 1, 2, +1},
    // Back to its place and pushed again: a second knock.
    {"PushedTwice", "Stuck", 2, 2,
     "1.05 pointer move world 3.3 0.7 2\n1.3 pointer move world 2 0.7 2\n"
     "1.5 pointer move world 3.3 0.7 2\n1.8 pointer up world 3.3 0.7 2\n",
     0, 2, 2, +1},
};

class MoveFeedbackTest : public ::testing::TestWithParam<PushCase> {};

TEST_P(MoveFeedbackTest, StepsTickAndPushesKnockOnceWithANudgeThatReturns) {
    const PushCase& c = GetParam();
    BoardRun board("Drag");
    board.Start(std::string("0.5 click PlayButton\n1.0 pointer down world ") + std::to_string(c.x) +
                " 0.7 " + std::to_string(c.z) + "\n" + c.drag);
    dockyard::ItemMover* block = board.Block(c.block);
    ASSERT_TRUE(block);
    board.Until([&] { return board.Time() >= 0.95; });
    const Vec3 rest = block->boat->Position();

    float lean = 0;  // the model's farthest lean along x from its rest
    while (board.Time() < 2.5) {
        board.Frames(1);
        const float dx = block->boat->Position().x - rest.x;
        if (c.steps == 0 && std::fabs(dx) > std::fabs(lean)) lean = dx;
    }
    EXPECT_EQ(board.Sounds("Step").size(), std::size_t(c.steps));
    EXPECT_EQ(board.Sounds("Step"), board.Times("haptic"));  // each step: tick and haptic
    EXPECT_EQ(board.Sounds("Bump").size(), std::size_t(c.bumps));
    EXPECT_EQ(block->Object().Position().x, c.endX);
    EXPECT_NEAR(block->boat->Position().x, rest.x + (c.endX - c.x), 1e-5);
    EXPECT_NEAR(block->boat->Position().z, rest.z, 1e-5);
    if (c.leanX != 0) {
        // Towards the obstacle, visibly, and well inside the cell it could not enter.
        EXPECT_GT(lean * c.leanX, 0.05f);
        EXPECT_LE(lean * c.leanX, 0.12f + 1e-4f);
    }
    // The push moved no cell link: every tile is still on the cell it settled on.
    for (const platform::Ref<dockyard::Item>& tile : block->Items) {
        const Vec3 p = tile->Object().Position();
        EXPECT_EQ(tile->MyGrid.Get(), board.Cell(int(std::lround(p.x)), int(std::lround(p.z))));
    }
}

INSTANTIATE_TEST_SUITE_P(MoveFeedbackTest, MoveFeedbackTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
