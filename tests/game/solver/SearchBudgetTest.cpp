// The solver's budget: each of its limits stops a search that would go on, and the report
// names the one that did; within the budget the whole space is searched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/solver/Solver.h"

namespace {

using namespace dockyard::solver;

// 6 x 6 with no way to win: the blue gate looks past the edge, closed, on a boat walled in by
// a rock; five one-tile boats slide freely up and down their columns, about six thousand
// positions in all.
PuzzleModel NoWayOut() {
    PuzzleModel m;
    m.sizeX = m.sizeY = 6;
    Block blue;
    blue.axis = Axis::X;
    blue.colour = 1;
    blue.seats = 1;
    blue.tiles = {{{0, 0}, true, Direction::MinusX}};
    m.blocks.push_back(blue);
    m.obstacles = {{1, 0}};
    for (int c = 1; c < 6; ++c) {
        Block b;
        b.axis = Axis::Z;
        b.colour = 2;
        b.seats = 1;
        b.tiles = {{{c, 2}, false, Direction::PlusZ}};
        m.blocks.push_back(b);
    }
    m.queue = {1};
    return m;
}

TEST(SearchBudgetTest, EachLimitStopsTheSearchAndIsNamed) {
    struct Case {
        const char* name;
        SearchBudget budget;
        SearchLimit stoppedBy;
    };
    SearchBudget positions, time, memory, plenty;
    positions.positions = 100;
    time.seconds = 0;
    memory.bytes = 1;
    const std::vector<Case> cases = {{"positions", positions, SearchLimit::Positions},
                                     {"time", time, SearchLimit::Time},
                                     {"memory", memory, SearchLimit::Memory},
                                     {"none", plenty, SearchLimit::None}};
    const PuzzleModel m = NoWayOut();
    const LevelReport whole = Solver(m).Check(plenty);
    ASSERT_GT(whole.states, 2000u);  // enough positions for every limit to be met
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelReport r = Solver(m).Check(c.budget);
        EXPECT_FALSE(r.solvable);
        EXPECT_EQ(r.stoppedBy, c.stoppedBy);
        EXPECT_EQ(r.limitReached, c.stoppedBy != SearchLimit::None);
        const std::string head = FormatReport(r, m).front();
        if (c.stoppedBy == SearchLimit::None) {
            EXPECT_EQ(r.states, whole.states);
            EXPECT_NE(head.find("NOT SOLVABLE"), std::string::npos) << head;
        } else {
            EXPECT_LT(r.states, whole.states);
            EXPECT_NE(head.find(std::string("unknown (stopped by its ") + c.name + " limit)"),
                      std::string::npos)
                << head;
            ASSERT_FALSE(r.problems.empty());
            EXPECT_NE(r.problems.back().find(c.name), std::string::npos) << r.problems.back();
        }
    }
    EXPECT_GT(whole.bytes, 0u);
}

// The one call for a caller that holds only a model and a budget: the moves, or the limit.
TEST(SearchBudgetTest, SolveGivesTheMovesOrTheLimitThatStoppedIt) {
    PuzzleModel open = NoWayOut();
    open.blocks[0].tiles[0].facing = Direction::PlusZ;  // now the gate looks at open water
    const LevelReport won = Solve(open);
    EXPECT_TRUE(won.solvable);
    EXPECT_EQ(won.par, 0);
    SearchBudget tiny;
    tiny.positions = 10;
    const LevelReport stopped = Solve(NoWayOut(), tiny);
    EXPECT_FALSE(stopped.solvable);
    EXPECT_EQ(stopped.stoppedBy, SearchLimit::Positions);
}

// The position cap of the older call still holds, as the positions limit.
TEST(SearchBudgetTest, ThePositionCapAloneIsThePositionsLimit) {
    const LevelReport r = Solver(NoWayOut()).Check(std::size_t(50));
    EXPECT_EQ(r.stoppedBy, SearchLimit::Positions);
    EXPECT_LT(r.states, 2000u);
}

// A board beyond the limit is refused before anything of it is read or shown.
TEST(SearchBudgetTest, ABoardBeyondTheLimitIsRefusedAndNothingOfItShown) {
    PuzzleModel m = NoWayOut();
    m.sizeX = 13;
    m.sizeY = 127;
    const LevelReport r = Solver(m).Check();
    EXPECT_FALSE(r.searched);
    EXPECT_FALSE(r.boardRead);
    const std::vector<std::string> lines = FormatReport(r, m);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  problem: GridSize 13 x 127 is outside 1 x 1 to 12 x 12");
}

}  // namespace
