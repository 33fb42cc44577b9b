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
#include "platform/data/PreferenceStore.h"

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

// The angle in degrees between two turns of a model, read from where they point.
float Degrees(platform::Vec3 a, platform::Vec3 b) {
    const float c = std::clamp(platform::Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}

struct BusyCase {
    const char* name;
    bool busy;            // made busy before the press at 1.0 s
    const char* presses;  // the pointer's lines from 1.0 s on
    int knocks;           // busy knocks, at the busy volume
    int steps;
};
void PrintTo(const BusyCase& c, std::ostream* os) {
    *os << c.name;
}

const BusyCase kBusyCases[] = {
    {"BusyPressShakes", true,
     "1.0 pointer down world 2 0.7 0\n1.05 pointer move world 4.3 0.7 0\n"
     "1.5 pointer up world 4.3 0.7 0\n",
     1, 0},
    // Pressed again in the middle of the shake: it starts over from the resting turn.
    {"PressedAgainMidShake", true,
     "1.0 pointer down world 2 0.7 0\n1.05 pointer up world 2 0.7 0\n"
     "1.12 pointer down world 2 0.7 0\n1.15 pointer up world 2 0.7 0\n",
     2, 0},
    {"FreeBoatDragsWithoutAShake", false,
     "1.0 pointer down world 2 0.7 0\n1.05 pointer move world 4.3 0.7 0\n"
     "1.5 pointer up world 4.3 0.7 0\n",
     0, 2},
};

class BusyShakeTest : public ::testing::TestWithParam<BusyCase> {};

// A busy boat answers a press with a shake of its model and a soft knock; it still does not
// move, and once it is free again the same press drags it as before.
TEST_P(BusyShakeTest, ABusyBoatShakesAndStaysAndAFreeOneDrags) {
    const BusyCase& c = GetParam();
    BoardRun board("Drag");
    board.Start(std::string("0.5 click PlayButton\n") + c.presses +
                "3.0 pointer down world 2 0.7 0\n3.05 pointer move world 3.3 0.7 0\n"
                "3.5 pointer up world 3.3 0.7 0\n");
    dockyard::ItemMover* block = board.Block("Runner");
    ASSERT_TRUE(block && block->boat);
    board.Until([&] { return board.Time() >= 0.95; });
    block->IsBusy = c.busy;
    const Vec3 restForward = block->boat->Forward();
    const Vec3 restPlace = block->boat->Position();

    float turned = 0;  // the model's widest turn from its rest
    while (board.Time() < 2.5) {
        board.Frames(1);
        turned = std::max(turned, Degrees(block->boat->Forward(), restForward));
        if (c.busy) {
            EXPECT_FALSE(block->IsSelected());
            EXPECT_FALSE(block->IsDragging());
            EXPECT_EQ(block->Object().Position().x, 2);
            // The shake turns the model in place: it never leaves its spot.
            EXPECT_NEAR((block->boat->Position() - restPlace).Length(), 0, 1e-5);
        }
    }
    EXPECT_EQ(board.Times("sound", {{"clip", "Bump"}, {"volume", 0.5}}).size(),
              std::size_t(c.knocks));
    EXPECT_EQ(board.Sounds("Step").size(), std::size_t(c.steps));
    EXPECT_EQ(board.Times("haptic").size(), std::size_t(c.steps));
    if (c.knocks > 0) {
        EXPECT_GT(turned, 5.0f) << "a shake the player sees";
        EXPECT_LT(turned, 8.0f) << "and no more than a shake";
    } else {
        EXPECT_LT(turned, 1e-3f);
    }
    // Back on its resting turn exactly.
    EXPECT_LT(Degrees(block->boat->Forward(), restForward), 1e-3f);
    for (const platform::Ref<dockyard::Item>& tile : block->Items)
        EXPECT_EQ(tile->MyGrid.Get(), board.Cell(int(std::lround(tile->Object().Position().x)),
                                                 int(std::lround(tile->Object().Position().z))));

    // Free again, the boat takes the next press at once: one step to the right.
    if (!c.busy) return;  // (the free boat took its press already)
    block->IsBusy = false;
    const float before = block->LastPosition().x;
    board.Until([&] { return board.Time() >= 3.7; });
    EXPECT_EQ(block->LastPosition().x, before + 1);
    EXPECT_LT(Degrees(block->boat->Forward(), restForward), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(BusyShakeTest, BusyShakeTest, ::testing::ValuesIn(kBusyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On level 1 the boat turns busy by itself once the first passenger sets off for it: a press
// then shakes it and moves nothing, and the level is won all the same.
TEST(BusyShakeLevelTest, APressWhilePassengersWalkToTheBoatShakesIt) {
    gamerun::ScriptedRun run(/*authoredLevels=*/true);
    {
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", 1);
        store.SetInt("vk_tutorialManagerCompleted_", 1);
    }
    run.Start(
        "0.5 click PlayButton\n1.00 pointer down world 3 0.7 2\n1.05 pointer move world 1.7 0.7 "
        "2\n1.30 pointer up world 1.7 0.7 2\n2.0 pointer down world 2 0.7 2\n"
        "2.05 pointer move world 0.7 0.7 2\n2.3 pointer up world 0.7 0.7 2\n");
    dockyard::ItemMover* boat = nullptr;
    bool busyAtPress = false;
    float turned = 0;
    Vec3 rest;
    while (run.Engine().GetClock().Time() < 3) {
        run.Frames(1);
        if (!boat) boat = run.Find<dockyard::ItemMover>("Blue Boat");
        if (!boat) continue;
        const double t = run.Engine().GetClock().Time();
        if (t < 1.99) rest = boat->boat->Forward();
        if (std::fabs(t - 2.0) < 1e-6) busyAtPress = boat->IsBusy;
        if (t > 1.99) turned = std::max(turned, Degrees(boat->boat->Forward(), rest));
    }
    ASSERT_TRUE(boat);
    EXPECT_TRUE(busyAtPress) << "the press must come while the boat is busy";
    EXPECT_GT(turned, 5.0f);
    EXPECT_EQ(boat->LastPosition().x, 2) << "one step, the first drag's";
    std::size_t knocks = 0;
    for (const gamerun::Json& e : run.Events("sound")) knocks += e["clip"] == "Bump";
    EXPECT_EQ(knocks, 1u);
}

}  // namespace
