// The whole level's distance table on small hand-built models: every position reachable from
// the root gets the solver's own fewest drags from there, and its drag leads one nearer; a
// table built one position at a time is the same table; a budget met leaves it answering
// nothing.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "game/solver/DistanceTable.h"
#include "game/solver/ModelSteps.h"
#include "game/solver/Solver.h"
#include "tests/game/solver/PuzzleFixtures.h"

namespace {

using dockyard::solver::AfterDispatch;
using dockyard::solver::AfterMove;
using dockyard::solver::Axis;
using dockyard::solver::Direction;
using dockyard::solver::DistanceTable;
using dockyard::solver::Move;
using dockyard::solver::PuzzleModel;
using dockyard::solver::Solver;
using fixtures::kBlue;
using fixtures::kGreen;
using fixtures::kRed;
using fixtures::MakeBlock;
using fixtures::Reachable;
using fixtures::TwoMoves;

// A blue boat in the corner whose only gate looks past the edge, open as authored, walled in
// by a rock and a red boat; the green passenger in front waits for the green boat to leave its
// rock. Dragging the blue boat before the blue passenger sits shuts its gate for good: those
// positions have no win.
PuzzleModel ShutForGood() {
    PuzzleModel m;
    m.name = "shut for good";
    m.blocks.push_back(
        MakeBlock(Axis::Z, kBlue, 1, {{{0, 0}, true, Direction::MinusX, /*open=*/true}}));
    m.blocks.push_back(MakeBlock(Axis::Z, kRed, 0, {{{0, 1}}, {{0, 2}}}));
    m.blocks.push_back(MakeBlock(Axis::X, kGreen, 1, {{{4, 0}, true, Direction::PlusZ}}));
    m.obstacles = {{1, 0}, {4, 1}};
    m.queue = {kGreen, kBlue};
    return m;
}

int SolverDistance(const PuzzleModel& at) {
    if (at.queue.empty()) return 0;
    const dockyard::solver::LevelReport r = Solver(at).Check();
    return r.solvable ? r.par : DistanceTable::kNoWin;
}

TEST(DistanceTableTest, EveryReachablePositionHasTheSolversDistanceAndADragOneNearer) {
    for (const PuzzleModel& level : {TwoMoves(), ShutForGood()}) {
        SCOPED_TRACE(level.name);
        DistanceTable table(AfterDispatch(level));
        table.Finish();
        ASSERT_TRUE(table.Whole());
        const std::vector<PuzzleModel> positions = Reachable(level);
        EXPECT_EQ(table.Positions(), positions.size());
        int noWin = 0;
        for (const PuzzleModel& at : positions) {
            const std::string key = dockyard::solver::PositionKey(at);
            const std::optional<int> d = table.Distance(at);
            ASSERT_TRUE(d) << key;
            EXPECT_EQ(*d, SolverDistance(at)) << key;
            noWin += *d == DistanceTable::kNoWin;
            const auto step = table.Next(at);
            if (*d == 0 || *d == DistanceTable::kNoWin) {
                EXPECT_FALSE(step) << key;
                continue;
            }
            ASSERT_TRUE(step) << key;
            EXPECT_EQ(step->remaining, *d);
            Solver legal(at);
            ASSERT_TRUE(legal.Replay(std::span(&step->move, 1)).legal) << key;
            EXPECT_EQ(table.Distance(AfterDispatch(AfterMove(at, step->move))), *d - 1) << key;
        }
        EXPECT_EQ(table.Distance(AfterDispatch(level)), SolverDistance(level));
        if (level.name == "shut for good") {
            EXPECT_GT(noWin, 0) << "the fixture lost its point";
        }
    }
}

TEST(DistanceTableTest, BuiltOnePositionAtATimeItIsTheSameTable) {
    const PuzzleModel level = ShutForGood();
    DistanceTable whole(AfterDispatch(level));
    whole.Finish();
    DistanceTable sliced(AfterDispatch(level));
    int slices = 0;
    while (!sliced.Advance(1)) ++slices;
    EXPECT_GT(slices, 3);
    ASSERT_TRUE(sliced.Whole());
    EXPECT_EQ(sliced.Positions(), whole.Positions());
    EXPECT_EQ(sliced.Links(), whole.Links());
    for (const PuzzleModel& at : Reachable(level)) {
        EXPECT_EQ(sliced.Distance(at), whole.Distance(at));
        const auto a = sliced.Next(at), b = whole.Next(at);
        ASSERT_EQ(a.has_value(), b.has_value());
        if (a) {
            EXPECT_EQ(a->move, b->move);
        }
    }
}

TEST(DistanceTableTest, ABudgetMetAnswersNothingAndOtherLevelsAreNotHeld) {
    dockyard::solver::SearchBudget small;
    small.positions = 3;
    DistanceTable cut(AfterDispatch(TwoMoves()), small);
    cut.Finish();
    EXPECT_FALSE(cut.Whole());
    EXPECT_EQ(cut.StoppedBy(), dockyard::solver::SearchLimit::Positions);
    EXPECT_FALSE(cut.Distance(AfterDispatch(TwoMoves())));
    EXPECT_FALSE(cut.Next(AfterDispatch(TwoMoves())));

    DistanceTable table(AfterDispatch(TwoMoves()));
    table.Finish();
    EXPECT_TRUE(table.Holds(AfterDispatch(TwoMoves())));
    PuzzleModel rock = TwoMoves();
    rock.obstacles.push_back({4, 4});
    PuzzleModel queue = TwoMoves();
    queue.queue = {kBlue, kRed};
    PuzzleModel colour = TwoMoves();
    colour.blocks[2].colour = kBlue;
    PuzzleModel offAxis = TwoMoves();
    offAxis.blocks[2].tiles[0].cell = {1, 1};  // a Z boat moved along X
    for (const PuzzleModel& other : {rock, queue, colour, offAxis}) {
        EXPECT_FALSE(table.Holds(AfterDispatch(other)));
        EXPECT_FALSE(table.Distance(AfterDispatch(other)));
    }
}

TEST(DistanceTableTest, AModelTheSolverRefusesGivesAnEmptyTable) {
    PuzzleModel shared = TwoMoves();
    shared.blocks[2].tiles[0].cell = {2, 1};  // on the red boat's cell
    DistanceTable table(shared);
    EXPECT_TRUE(table.Finished());
    EXPECT_FALSE(table.Whole());
    EXPECT_FALSE(table.Distance(shared));
    PuzzleModel empty = TwoMoves();
    empty.queue.clear();
    DistanceTable none(empty);
    EXPECT_FALSE(none.Whole());
    EXPECT_FALSE(none.Holds(empty) && none.Distance(empty));
}

}  // namespace
