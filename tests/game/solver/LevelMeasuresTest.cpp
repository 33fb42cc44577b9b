// The measures of a level beyond its par, on small hand-built levels: net par where the queue
// forces a shuttle, the fewest-drag first drags, the players' win chances, the boats that do
// not matter, and the faults the checker refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/solver/LevelMeasures.h"
#include "game/solver/Solver.h"
#include "tests/game/solver/PuzzleFixtures.h"

namespace {

using namespace dockyard::solver;

constexpr int kBlue = 1, kRed = 2;

using fixtures::MakeBlock;

// 3 x 2, entry (1, 1). A red gate at (0, 0) and a blue one at (2, 0), both looking up at row 1,
// a rock between them; a gateless boat in row 1 starts on the entry cell and covers one gate
// wherever else it stands. The queue alternates colours, so the boat shuttles: par 4, net 2.
PuzzleModel Shuttle() {
    PuzzleModel m;
    m.sizeX = 3;
    m.sizeY = 2;
    m.obstacles = {{1, 0}};
    m.blocks.push_back(MakeBlock(Axis::X, kRed, 2, {{{0, 0}, true, Direction::PlusZ}}));
    m.blocks.push_back(MakeBlock(Axis::X, kBlue, 2, {{{2, 0}, true, Direction::PlusZ}}));
    m.blocks.push_back(MakeBlock(Axis::X, kRed, 0, {{{1, 1}, false, Direction::PlusZ}}, "Shuttle"));
    m.queue = {kRed, kBlue, kRed, kBlue};
    return m;
}

// 5 x 5, entry (2, 4). The blue gate at (2, 0) looks at (2, 1), where a red boat lies; it
// clears the gate one cell right or two left.
PuzzleModel OneMove() {
    PuzzleModel m;
    m.blocks.push_back(MakeBlock(Axis::Z, kBlue, 1, {{{2, 0}, true, Direction::PlusZ}}));
    m.blocks.push_back(
        MakeBlock(Axis::X, kRed, 2, {{{2, 1}, false, Direction::PlusZ}, {{3, 1}, false, {}}}));
    m.queue = {kBlue};
    return m;
}

TEST(LevelMeasuresTest, NetParLeavesOutTheShuttlesReturns) {
    const PuzzleModel m = Shuttle();
    const LevelReport r = Solver(m).Check();
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.par, 4);
    EXPECT_EQ(NetPar(r.moves), 2);
    // By hand: a boat back at its start is a return too, a new cell is not.
    const std::vector<Move> moves = {{0, Direction::PlusX, 1},
                                     {0, Direction::MinusX, 1},
                                     {0, Direction::MinusX, 1},
                                     {1, Direction::PlusZ, 2},
                                     {0, Direction::PlusX, 1}};
    EXPECT_EQ(NetPar(moves), 3);
}

TEST(LevelMeasuresTest, OptimalFirstDragsCountsEveryDragThatBeginsAFewestDragSolution) {
    struct Case {
        const char* name;
        PuzzleModel model;
        int par, firstDrags;
    };
    PuzzleModel walled = OneMove();
    walled.obstacles = {{0, 1}};  // now only the step right clears the gate
    const std::vector<Case> cases = {
        {"right one or left two", OneMove(), 1, 2},
        {"right one only", walled, 1, 1},
        // The shuttle's first drag goes right; left would cover the red gate.
        {"shuttle", Shuttle(), 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelReport r = Solver(c.model).Check(SearchBudget{}, true);
        ASSERT_TRUE(r.solvable);
        EXPECT_EQ(r.par, c.par);
        EXPECT_EQ(r.optimalFirstDrags, c.firstDrags);
        // Without the count the search is the same and says nothing of it.
        const LevelReport plain = Solver(c.model).Check(SearchBudget{});
        EXPECT_EQ(plain.moves, r.moves);
        EXPECT_EQ(plain.optimalFirstDrags, -1);
    }
}

TEST(LevelMeasuresTest, GreedyAndRandomPlayersWinAsOftenAsTheLevelAllows) {
    // One move: the red boat has three drags (right one, left one, left two) and the blue boat
    // none, so a random player wins in one drag two times in three; the greedy one (the drag
    // that seats most) always does.
    const PuzzleModel oneMove = OneMove();
    Solver one(oneMove);
    EXPECT_EQ(one.WinChance(Player::Greedy, 1, 500, 7), 1.0);
    const double random = one.WinChance(Player::Random, 1, 3000, 7);
    EXPECT_NEAR(random, 2.0 / 3, 0.03);
    EXPECT_EQ(one.WinChance(Player::Random, 1, 3000, 7), random);  // the same seed, the same plays
    EXPECT_EQ(one.WinChance(Player::Random, 0, 100, 7), 0.0);
    // The shuttle: each drag that seats a passenger is the only one that does, so greed wins
    // in par drags; within twice par a random player sometimes does, sometimes not.
    const PlayerChances c = PlayerWinChances(Shuttle(), 4, 2000);
    EXPECT_EQ(c.greedy, 1.0);
    EXPECT_GT(c.random, 0.0);
    EXPECT_LT(c.random, 1.0);
    EXPECT_EQ(c.samples, 2000);
}

TEST(LevelMeasuresTest, IdleBlocksAreThoseThatCouldGoWithoutMakingTheLevelEasier) {
    PuzzleModel m = OneMove();
    // A green boat far off that takes its own passenger at the start: it could go.
    m.blocks.push_back(MakeBlock(Axis::X, 5, 1, {{{0, 3}, true, Direction::MinusZ}}, "Extra"));
    m.queue.push_back(5);
    EXPECT_EQ(IdleBlocks(m, 1, SearchBudget{}), std::vector<int>{2});
    // Without the red boat the blue gate is open at once: par 0, lower, so it matters; the
    // blue boat takes the only blue passenger with it.
    const PuzzleModel without = WithoutBlock(m, 1);
    EXPECT_EQ(without.queue, (std::vector<int>{kBlue, 5}));
    EXPECT_EQ(WithoutBlock(m, 0).queue, std::vector<int>{5});
}

TEST(LevelMeasuresTest, AuthoringFaultsNameEachRefusedLevel) {
    // One move, with a red gate on the red boat and two red passengers behind the blue one.
    PuzzleModel sound = OneMove();
    sound.blocks[1].tiles[0].gate = true;
    sound.queue = {kBlue, kRed, kRed};
    struct Case {
        const char* name;
        PuzzleModel model;
        std::string fault;  // "" for none
    };
    std::vector<Case> cases;
    cases.push_back({"sound", sound, ""});
    {
        PuzzleModel m = sound;
        m.blocks[0].tiles[0].cell = {2, 3};  // looks at the entry cell: open from the start
        cases.push_back({"won at the start", m, "won at the start, before any drag"});
    }
    {
        PuzzleModel m = sound;
        m.blocks[1].tiles[0].gate = false;
        cases.push_back({"no gate", m, "block 1 has no gate"});
    }
    {
        PuzzleModel m = sound;
        m.blocks[1].seats = 0;
        m.queue = {kBlue};
        cases.push_back({"no seat", m, "block 1 has no seat: no passenger can board it"});
    }
    {
        PuzzleModel m = sound;
        m.queue = {kBlue};
        cases.push_back({"no passenger of its colour", m,
                         "block 1 is Red, and no passenger is: no passenger can board it"});
    }
    {
        PuzzleModel m = sound;
        m.queue = {kBlue, kRed};
        cases.push_back({"spare seats", m, "1 Red seats more than passengers"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelReport r = Solver(c.model).Check();
        const std::vector<std::string> faults = AuthoringFaults(c.model, r);
        if (c.fault.empty()) {
            EXPECT_TRUE(r.solvable);
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end())
                << c.fault << "\n"
                << (faults.empty() ? "(none)" : faults.front());
        }
    }
}

}  // namespace
