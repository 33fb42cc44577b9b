// Hints on hand-built puzzle models: following them wins in par drags, answered from the table
// after the first search; a search beyond the budget or without a solution gives no drag.
#include <gtest/gtest.h>

#include <vector>

#include "game/solver/HintPlanner.h"
#include "game/solver/ModelSteps.h"
#include "game/solver/Solver.h"
#include "tests/game/solver/PuzzleFixtures.h"

namespace {

using dockyard::solver::AfterDispatch;
using dockyard::solver::AfterMove;
using dockyard::solver::Direction;
using dockyard::solver::Hint;
using dockyard::solver::HintPlanner;
using dockyard::solver::Move;
using dockyard::solver::PuzzleModel;
using dockyard::solver::Solver;
using fixtures::kBlue;
using fixtures::kRed;
using fixtures::TwoMoves;

TEST(HintPlannerTest, FollowingTheHintsWinsInParWithOneSearch) {
    const PuzzleModel start = TwoMoves();
    Solver solver(start);
    const int par = solver.Check().par;
    ASSERT_EQ(par, 2);

    HintPlanner planner;
    PuzzleModel at = start;
    std::vector<Move> played;
    for (int left = par; left > 0; --left) {
        const Hint h = planner.Next(at);
        ASSERT_EQ(h.result, Hint::Result::Found) << left << " drags left";
        EXPECT_EQ(h.remaining, left);
        // The first hint searched; the others came from the solution it found.
        EXPECT_EQ(h.searched > 0, left == par);
        played.push_back(h.move);
        at = AfterDispatch(AfterMove(at, h.move));
    }
    EXPECT_EQ(planner.Next(at).result, Hint::Result::Won);
    Solver replay(start);
    const dockyard::solver::ReplayResult r = replay.Replay(played);
    EXPECT_TRUE(r.legal);
    EXPECT_TRUE(r.won);
}

TEST(HintPlannerTest, PositionOffTheKnownSolutionIsSearchedAgain) {
    HintPlanner planner;
    const PuzzleModel start = TwoMoves();
    ASSERT_EQ(planner.Next(start).result, Hint::Result::Found);
    // The red boat one cell left: still in the way, and a position no solution passes.
    const PuzzleModel detour = AfterDispatch(AfterMove(start, {1, Direction::MinusX, 1}));
    const Hint h = planner.Next(detour);
    ASSERT_EQ(h.result, Hint::Result::Found);
    EXPECT_GT(h.searched, 0u);
    EXPECT_EQ(h.remaining, 2);
    const PuzzleModel next = AfterDispatch(AfterMove(detour, h.move));
    Solver after(next);
    EXPECT_EQ(after.Check().par, 1);
}

TEST(HintPlannerTest, NoDragWithoutASolutionOrBeyondTheBudget) {
    PuzzleModel boxed = TwoMoves();
    boxed.obstacles.push_back({1, 1});  // the red boat can move nowhere now
    boxed.blocks.pop_back();
    HintPlanner roomy;
    EXPECT_EQ(roomy.Next(boxed).result, Hint::Result::Unsolvable);

    HintPlanner tight(1);
    const Hint h = tight.Next(TwoMoves());
    EXPECT_EQ(h.result, Hint::Result::OverBudget);
    EXPECT_EQ(tight.Known(), 0u);
}

TEST(HintPlannerTest, PreparedInSlicesTheLevelsTableAnswersEveryPositionWithoutSearching) {
    HintPlanner planner;
    const PuzzleModel start = TwoMoves();
    int slices = 1;
    while (!planner.Prepare(start, 1, 1'000'000)) ++slices;
    EXPECT_GT(slices, 2);
    ASSERT_TRUE(planner.TableAnswers(start));
    // Off the solution as well as on it, each answer one drag nearer.
    const PuzzleModel detour = AfterDispatch(AfterMove(start, {1, Direction::MinusX, 1}));
    for (PuzzleModel at : {start, detour}) {
        for (int left = Solver(AfterDispatch(at)).Check().par; left > 0; --left) {
            const Hint h = planner.Next(at);
            ASSERT_EQ(h.result, Hint::Result::Found);
            EXPECT_EQ(h.remaining, left);
            EXPECT_EQ(h.searched, 0u);
            at = AfterDispatch(AfterMove(at, h.move));
        }
        EXPECT_TRUE(at.queue.empty());
    }
}

TEST(HintPlannerTest, APreparedSearchIsTheSameSearchHoweverItIsSplit) {
    const PuzzleModel detour = AfterDispatch(AfterMove(TwoMoves(), {1, Direction::MinusX, 1}));
    HintPlanner fresh(HintPlanner::kDefaultBudget, 0);
    const Hint want = fresh.Next(detour);
    ASSERT_EQ(want.result, Hint::Result::Found);
    struct Case {
        const char* name;
        int slices;  // 0: until prepared
    };
    for (const Case c : {Case{"prepared whole", 0}, Case{"prepared in part", 1}}) {
        SCOPED_TRACE(c.name);
        HintPlanner planner(HintPlanner::kDefaultBudget, 0);  // no table: only the search
        int slices = 0;
        bool ready = false;
        while (!ready && (c.slices == 0 || slices < c.slices)) {
            ready = planner.Prepare(detour, 1, 1'000'000);
            ++slices;
        }
        EXPECT_EQ(ready, c.slices == 0);
        EXPECT_FALSE(planner.TableAnswers(detour));
        const Hint h = planner.Next(detour);
        ASSERT_EQ(h.result, Hint::Result::Found);
        EXPECT_EQ(h.move, want.move);
        EXPECT_EQ(h.remaining, want.remaining);
        EXPECT_EQ(h.searched, want.searched);
    }
}

// Two moves with three more boats free to slide in their columns: a few hundred positions.
PuzzleModel TwoMovesAmongIdleBoats() {
    PuzzleModel m = TwoMoves();
    for (const int column : {1, 3, 4})
        m.blocks.push_back(
            fixtures::MakeBlock(dockyard::solver::Axis::Z, fixtures::kGreen, 1, {{{column, 3}}}));
    return m;
}

// A slice bounded by wall time instead of a count takes small steps, and however many it
// takes, the answer is the one the counted slices give: the table's and the search's.
TEST(HintPlannerTest, SlicesMeasuredByTheClockGiveTheCountedSlicesAnswer) {
    const PuzzleModel start = TwoMovesAmongIdleBoats();
    for (const std::size_t table : {HintPlanner::kTablePositions, std::size_t(0)}) {
        SCOPED_TRACE(table == 0 ? "search only" : "the level's table");
        HintPlanner counted(HintPlanner::kDefaultBudget, table);
        while (!counted.Prepare(start, 1'000'000, 1'000'000)) {
        }
        const Hint want = counted.Next(start);
        ASSERT_EQ(want.result, Hint::Result::Found);
        HintPlanner timed(HintPlanner::kDefaultBudget, table);
        int slices = 1;
        // A nanosecond: every slice stops after its first step.
        while (!timed.Prepare(start, 1'000'000, 1'000'000, true, 1e-9)) ++slices;
        if (table != 0) {
            EXPECT_GT(slices, 3);  // the search finds its answer in one step
        }
        EXPECT_EQ(timed.TableAnswers(start), table != 0);
        const Hint h = timed.Next(start);
        ASSERT_EQ(h.result, Hint::Result::Found);
        EXPECT_EQ(h.move, want.move);
        EXPECT_EQ(h.remaining, want.remaining);
        EXPECT_EQ(h.searched, want.searched);
    }
}

TEST(HintPlannerTest, DeparturesStillToComeDoNotChangeThePosition) {
    // The same position before and after the dispatch has seated the first passenger.
    PuzzleModel open = TwoMoves();
    open.blocks[1].tiles = {{{0, 1}}, {{1, 1}}};  // red boat already left
    open.blocks.pop_back();
    open.queue = {kBlue, kBlue, kRed};
    HintPlanner planner;
    const PuzzleModel sent = AfterDispatch(open);
    ASSERT_EQ(sent.queue.size(), 1u);
    EXPECT_EQ(sent.blocks[0].seats, 0);
    EXPECT_EQ(dockyard::solver::PositionKey(sent),
              dockyard::solver::PositionKey(AfterDispatch(sent)));
}

}  // namespace
