// Net par over every fewest-drag line, against a plain enumeration of all those lines on random
// small levels; and the bounds it gives when its budget of histories runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/solver/DistanceTable.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/OptimalLines.h"
#include "game/solver/Solver.h"
#include "tests/game/solver/PuzzleFixtures.h"

namespace {

using namespace dockyard::solver;
using fixtures::MakeBlock;
using platform::Vec2i;

// The most net drags of any winning line of exactly `left` more drags after `seq`, by trying
// every drag sequence through the replay; -1 when none wins.
int BestNet(Solver& solver, const PuzzleModel& m, std::vector<Move>& seq, int left) {
    if (left == 0) return solver.Replay(seq).won ? NetPar(seq) : -1;
    int best = -1;
    for (int b = 0; b < int(m.blocks.size()); ++b) {
        const bool x = m.blocks[std::size_t(b)].axis == Axis::X;
        for (Direction d :
             {x ? Direction::PlusX : Direction::PlusZ, x ? Direction::MinusX : Direction::MinusZ})
            for (int s = 1; s < std::max(m.sizeX, m.sizeY); ++s) {
                seq.push_back({b, d, s});
                const ReplayResult r = solver.Replay(seq);
                if (r.legal && !r.won) best = std::max(best, BestNet(solver, m, seq, left - 1));
                if (r.legal && r.won && left == 1) best = std::max(best, NetPar(seq));
                seq.pop_back();
                if (!r.legal) break;
            }
    }
    return best;
}

// A small random level: up to five boats of one or two tiles in two colours on 4 x 4 with a
// rock, every seat's passenger in a shuffled queue.
PuzzleModel RandomLevel(std::mt19937& rng) {
    PuzzleModel m;
    m.sizeX = m.sizeY = 4;
    std::vector<std::vector<bool>> used(4, std::vector<bool>(4));
    const auto freeCell = [&](int x, int y) {
        return m.OnBoard({x, y}) && !used[std::size_t(x)][std::size_t(y)];
    };
    for (int b = 0; b < 5; ++b) {
        const Axis axis = rng() % 2 ? Axis::X : Axis::Z;
        const int len = 1 + int(rng() % 2);
        const int x = int(rng() % 4u), y = int(rng() % 4u);
        const Vec2i step = axis == Axis::X ? Vec2i{1, 0} : Vec2i{0, 1};
        bool fits = true;
        for (int i = 0; i < len; ++i) fits = fits && freeCell(x + step.x * i, y + step.y * i);
        if (!fits) continue;
        Block block = MakeBlock(axis, 1 + int(rng() % 2), len, {});
        for (int i = 0; i < len; ++i) {
            const int cx = x + step.x * i, cy = y + step.y * i;
            used[std::size_t(cx)][std::size_t(cy)] = true;
            block.tiles.push_back({{cx, cy}, i == 0, Direction(rng() % 4)});
        }
        m.blocks.push_back(block);
    }
    const int rx = int(rng() % 4u), ry = int(rng() % 4u);
    if (freeCell(rx, ry)) m.obstacles.push_back({rx, ry});
    for (const Block& b : m.blocks)
        for (int s = 0; s < b.seats; ++s) m.queue.push_back(b.colour);
    std::shuffle(m.queue.begin(), m.queue.end(), rng);
    return m;
}

TEST(OptimalLinesTest, NetParIsTheBestOfEveryFewestDragLine) {
    std::mt19937 rng(11);
    int compared = 0, oneLineShort = 0, withReturns = 0;
    for (int k = 0; k < 400 && compared < 60; ++k) {
        const PuzzleModel m = RandomLevel(rng);
        Solver solver(m);
        const LevelReport r = solver.Check();
        if (!r.solvable || r.par < 2 || r.par > 5) continue;
        SCOPED_TRACE("level " + std::to_string(k) + ", par " + std::to_string(r.par));
        std::vector<Move> seq;
        const int best = BestNet(solver, m, seq, r.par);
        ASSERT_GE(best, 1);
        const NetParMeasure n = MeasureNetPar(m, SearchBudget{}, 1'000'000, r.moves);
        ASSERT_TRUE(n.Exact());
        EXPECT_EQ(n.par, r.par);
        EXPECT_EQ(n.atLeast, best);
        EXPECT_GE(n.onLines, std::size_t(r.par) + 1);
        EXPECT_LE(n.onLines, n.positions);
        ++compared;
        oneLineShort += NetPar(r.moves) < best;
        withReturns += best < r.par;
    }
    EXPECT_GE(compared, 40);
    // The levels show what the measure is for: some lines return, and on some levels the
    // solver's own line returns more than another does.
    EXPECT_GT(withReturns, 0);
    EXPECT_GT(oneLineShort, 0);
}

TEST(OptimalLinesTest, PastItsBudgetItGivesBoundsAroundTheExactNetPar) {
    std::mt19937 rng(11);
    int bounded = 0;
    for (int k = 0; k < 400 && bounded < 20; ++k) {
        const PuzzleModel m = RandomLevel(rng);
        const LevelReport r = Solver(m).Check();
        if (!r.solvable || r.par < 3) continue;
        const NetParMeasure exact = MeasureNetPar(m, SearchBudget{}, 1'000'000, r.moves);
        ASSERT_TRUE(exact.Exact());
        const NetParMeasure tight = MeasureNetPar(m, SearchBudget{}, 2, r.moves);
        ASSERT_TRUE(tight.measured);
        if (tight.Exact()) {
            EXPECT_EQ(tight.atLeast, exact.atLeast);
            continue;
        }
        SCOPED_TRACE("level " + std::to_string(k));
        EXPECT_LE(tight.atLeast, exact.atLeast);
        EXPECT_GE(tight.atMost, exact.atLeast);
        EXPECT_GE(tight.atLeast, NetPar(r.moves));  // the line it was given counts
        EXPECT_EQ(NetParText(tight), ">= " + std::to_string(tight.atLeast) + " (at most " +
                                         std::to_string(tight.atMost) + ")");
        ++bounded;
    }
    EXPECT_GT(bounded, 0);
}

TEST(OptimalLinesTest, LevelsWithoutALineAreNotMeasured) {
    struct Case {
        const char* name;
        PuzzleModel model;
        bool measured;
        int par;
    };
    PuzzleModel stuck;  // a blue gate on the board's back row looking at a rock
    stuck.blocks.push_back(MakeBlock(Axis::Z, 1, 1, {{{0, 0}, true, Direction::PlusZ}}));
    stuck.obstacles = {{0, 1}};
    stuck.queue = {1};
    PuzzleModel atOnce = stuck;
    atOnce.obstacles.clear();
    atOnce.blocks[0].tiles[0].cell = {2, 3};
    PuzzleModel tooFew = atOnce;
    tooFew.queue = {1, 1};  // two passengers for one seat
    const std::vector<Case> cases = {
        {"no line", stuck, false, -1},
        {"won at the start", atOnce, true, 0},
        {"a passenger without a seat", tooFew, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NetParMeasure n = MeasureNetPar(c.model, SearchBudget{}, 1000);
        EXPECT_EQ(n.measured, c.measured);
        EXPECT_EQ(n.par, c.par);
        EXPECT_EQ(NetParText(n), c.measured ? "0" : "unknown");
    }
    // A budget of positions too small to reach the win says which limit it met.
    SearchBudget small;
    small.positions = 2;
    std::mt19937 rng(11);
    for (int k = 0; k < 100; ++k) {
        const PuzzleModel m = RandomLevel(rng);
        const LevelReport r = Solver(m).Check();
        if (!r.solvable || r.par < 3) continue;
        const NetParMeasure n = MeasureNetPar(m, small, 1000);
        EXPECT_FALSE(n.measured);
        EXPECT_EQ(n.stoppedBy, SearchLimit::Positions);
        break;
    }
}

// The checker's one search against the searches it stands for: the breadth-first search with
// its first drags counted (the same par, line and positions) and the hint's table for the count of
// every reachable position, whole or cut at a cap.
TEST(OptimalLinesTest, OneSurveyGivesWhatTheSeparateSearchesGive) {
    std::mt19937 rng(5);
    int compared = 0, cut = 0, whole = 0;
    for (int k = 0; k < 400 && compared < 80; ++k) {
        const PuzzleModel m = RandomLevel(rng);
        SCOPED_TRACE("level " + std::to_string(k));
        const LevelReport alone = Solver(m).Check(SearchBudget{}, true);
        // A cap below some levels' whole count, so that both the whole and the cut count show.
        const std::size_t cap = std::max<std::size_t>(alone.states + 1, 150);
        const LevelSurvey s = SurveyLevel(m, SearchBudget{}, 1'000'000, cap);
        const LevelReport& r = s.report;
        ASSERT_EQ(r.solvable, alone.solvable);
        EXPECT_EQ(r.searched, alone.searched);
        EXPECT_EQ(r.problems, alone.problems);
        if (!alone.solvable) {
            EXPECT_EQ(r.states, alone.states);
            continue;
        }
        EXPECT_EQ(r.par, alone.par);
        // Won at the start, the count of first drags looks one layer further; the survey
        // stops there.
        if (alone.par > 0) {
            EXPECT_EQ(r.states, alone.states);
        }
        EXPECT_EQ(r.moves, alone.moves);
        EXPECT_EQ(r.optimalFirstDrags, alone.optimalFirstDrags);
        EXPECT_TRUE(s.net.measured);
        SearchBudget capped;
        capped.positions = cap;
        DistanceTable table(m, capped);
        table.Finish();
        ASSERT_TRUE(s.reachableCounted);
        EXPECT_EQ(s.reachableWhole, table.Whole());
        if (table.Whole()) {
            EXPECT_EQ(s.reachable, table.Positions());
        } else {
            EXPECT_GE(s.reachable, cap);
        }
        whole += table.Whole();
        cut += !table.Whole();
        ++compared;
    }
    EXPECT_GE(compared, 60);
    EXPECT_GT(whole, 0);
    EXPECT_GT(cut, 0);
    // Past the cap already, no count is made.
    for (int k = 0; k < 50; ++k) {
        const PuzzleModel m = RandomLevel(rng);
        const LevelSurvey s = SurveyLevel(m, SearchBudget{}, 1000, 1);
        if (!s.report.solvable || s.report.states <= 1) continue;
        EXPECT_FALSE(s.reachableCounted);
        break;
    }
}

}  // namespace
