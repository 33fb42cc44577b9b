// The solver on small hand-built levels: the dispatch rules one by one, the search's fewest
// drags, and the level checker's findings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/passengers/PathSearch.h"
#include "game/solver/Solver.h"
#include "tests/game/solver/PuzzleFixtures.h"

namespace {

using dockyard::solver::Axis;
using dockyard::solver::Block;
using dockyard::solver::Departure;
using dockyard::solver::Direction;
using dockyard::solver::LevelReport;
using dockyard::solver::Move;
using dockyard::solver::PuzzleModel;
using dockyard::solver::ReplayResult;
using dockyard::solver::Solver;
using dockyard::solver::Tile;
using dockyard::solver::TileRef;
using platform::Vec2i;

constexpr int kBlue = 1, kRed = 2, kGreen = 5;

Tile Plain(int x, int y) {
    return {{x, y}, false, Direction::PlusZ};
}
Tile Gate(int x, int y, Direction facing) {
    return {{x, y}, true, facing};
}
using fixtures::MakeBlock;

// 5 x 5, entry (2, 4). The blue gate at (2, 0) looks at (2, 1), where a red boat lies.
PuzzleModel OneMoveLevel() {
    PuzzleModel m;
    m.name = "one move";
    m.blocks.push_back(MakeBlock(Axis::Z, kBlue, 1, {Gate(2, 0, Direction::PlusZ)}));
    m.blocks.push_back(MakeBlock(Axis::X, kRed, 2, {Plain(2, 1), Plain(3, 1)}));
    m.queue = {kBlue};
    return m;
}

TEST(SolverTest, GateDirectionAfterTheBoatsTurn) {
    using dockyard::solver::DirectionFromWorld;
    // A gate looking `forward` (local +Z) on a boat turned 90 degrees about the vertical axis
    // looks along world +X; turned -90, along -X; 180, along -Z.
    const platform::Vec3 forward{0, 0, 1};
    EXPECT_EQ(DirectionFromWorld(forward), Direction::PlusZ);
    EXPECT_EQ(DirectionFromWorld(platform::Quat::Euler({0, 90, 0}) * forward), Direction::PlusX);
    EXPECT_EQ(DirectionFromWorld(platform::Quat::Euler({0, -90, 0}) * forward), Direction::MinusX);
    EXPECT_EQ(DirectionFromWorld(platform::Quat::Euler({0, 180, 0}) * forward), Direction::MinusZ);
    // `left` (the opposite of local +X) on the turned boat.
    EXPECT_EQ(DirectionFromWorld(platform::Quat::Euler({0, 90, 0}) * platform::Vec3{-1, 0, 0}),
              Direction::PlusZ);
}

TEST(SolverTest, CellUnderATile) {
    // A 5 x 4 board whose first cell stands at (-2, 0, -1).
    PuzzleModel m;
    m.sizeX = 5;
    m.sizeY = 4;
    const platform::Vec3 origin{-2, 0, -1};
    const auto under = [&](float x, float z) { return m.CellUnder({x, 0.6f, z}, origin, 0.25f); };
    EXPECT_EQ(under(0, 2), (Vec2i{2, 3}));
    EXPECT_EQ(under(-1.6f, -0.6f), (Vec2i{0, 0}));  // off-centre, still on the first cell
    EXPECT_EQ(under(2.7f, 0), (Vec2i{4, 1}));       // 0.2 past the edge: the sphere touches
    EXPECT_FALSE(under(2.8f, 0).has_value());       // 0.3 past it: on no cell
    EXPECT_FALSE(under(0, 3.9f).has_value());
}

TEST(SolverTest, OneMoveLevel) {
    const PuzzleModel m = OneMoveLevel();
    Solver solver(m);
    const LevelReport r = solver.Check();
    ASSERT_TRUE(r.solvable);
    EXPECT_TRUE(r.Passes());
    EXPECT_EQ(r.par, 1);
    ASSERT_EQ(r.moves.size(), 1u);
    EXPECT_EQ(r.moves[0], (Move{1, Direction::PlusX, 1}));

    const ReplayResult play = solver.Replay(r.moves);
    EXPECT_TRUE(play.legal);
    EXPECT_TRUE(play.won);
    ASSERT_EQ(play.departures.size(), 2u);
    EXPECT_TRUE(play.departures[0].empty());
    EXPECT_EQ(play.departures[1], (std::vector<Departure>{{0, 0, 0}}));
    // One cell to the left still covers the gate's front cell.
    const Move left{1, Direction::MinusX, 1};
    EXPECT_FALSE(solver.Replay({&left, 1}).won);
}

TEST(SolverTest, OneDragMayCoverSeveralCells) {
    PuzzleModel m = OneMoveLevel();
    m.obstacles = {{4, 1}};
    const LevelReport r = Solver(m).Check();
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.moves, (std::vector<Move>{{1, Direction::MinusX, 2}}));
}

TEST(SolverTest, SolvedAtTheStartHasParZero) {
    PuzzleModel m = OneMoveLevel();
    m.blocks[1].tiles = {Plain(3, 1), Plain(4, 1)};
    const LevelReport r = Solver(m).Check();
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.par, 0);
    EXPECT_TRUE(r.moves.empty());
}

TEST(SolverTest, UnsolvableLevels) {
    {
        // The gate looks at an obstacle and its boat cannot move: right is the obstacle, left
        // is off the board.
        PuzzleModel m;
        m.blocks.push_back(MakeBlock(Axis::X, kBlue, 1, {Gate(0, 0, Direction::PlusX)}));
        m.obstacles = {{1, 0}};
        m.queue = {kBlue};
        const LevelReport r = Solver(m).Check();
        EXPECT_TRUE(r.searched);
        EXPECT_FALSE(r.solvable);
        EXPECT_FALSE(r.limitReached);
        EXPECT_EQ(r.states, 1u);
        EXPECT_FALSE(r.Passes());
    }
    {
        // Two blue passengers, one blue seat: no search needed.
        PuzzleModel m = OneMoveLevel();
        m.queue = {kBlue, kBlue};
        const LevelReport r = Solver(m).Check();
        EXPECT_FALSE(r.solvable);
        ASSERT_FALSE(r.problems.empty());
        EXPECT_EQ(r.problems[0], "2 Blue passengers for 1 seats");
        ASSERT_EQ(r.colours.size(), 2u);
        EXPECT_EQ(r.colours[0].colour, kBlue);
        EXPECT_EQ(r.colours[0].passengers, 2);
        EXPECT_EQ(r.colours[0].seats, 1);
        EXPECT_EQ(r.colours[1].colour, kRed);
        EXPECT_EQ(r.colours[1].passengers, 0);
        EXPECT_EQ(r.colours[1].seats, 2);
    }
    {
        // A red passenger and two red seats, but on a boat without a gate.
        PuzzleModel m = OneMoveLevel();
        m.queue = {kRed};
        const LevelReport r = Solver(m).Check();
        EXPECT_FALSE(r.solvable);
        EXPECT_EQ(r.blocksWithoutGate, (std::vector<int>{1}));
        ASSERT_FALSE(r.problems.empty());
        EXPECT_EQ(r.problems[0], "1 Red passengers for 0 seats on boats with a gate");
    }
    {
        // Without passengers the win test never runs.
        PuzzleModel m = OneMoveLevel();
        m.queue.clear();
        EXPECT_FALSE(Solver(m).Check().solvable);
    }
    {
        // The front passenger blocks the queue: red has no reachable gate, so the blue one
        // behind it never leaves although its gate opens.
        PuzzleModel m = OneMoveLevel();
        m.blocks.push_back(MakeBlock(Axis::Z, kRed, 1, {Gate(0, 0, Direction::MinusX)}));
        m.queue = {kRed, kBlue};
        const LevelReport r = Solver(m).Check();
        EXPECT_TRUE(r.searched);
        EXPECT_FALSE(r.solvable);
        EXPECT_EQ(r.gatesOffBoard, (std::vector<TileRef>{{2, 0}}));
    }
}

TEST(SolverTest, EntryHeldByAnotherColourStopsEveryone) {
    // A red boat on the entry cell; the blue gate at (0, 0) is open and reachable around it
    // otherwise, yet nobody leaves until the red boat makes room.
    PuzzleModel m;
    m.blocks.push_back(MakeBlock(Axis::X, kRed, 2, {Plain(2, 4), Plain(3, 4)}));
    m.blocks.push_back(MakeBlock(Axis::Z, kBlue, 1, {Gate(0, 0, Direction::PlusX)}));
    m.queue = {kBlue};
    Solver solver(m);
    EXPECT_TRUE(solver.Replay({}).departures[0].empty());
    const LevelReport r = solver.Check();
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.moves, (std::vector<Move>{{0, Direction::PlusX, 1}}));
}

TEST(SolverTest, GateOnTheEntryCellLetsTheScanGoOn) {
    // Block 0's blue gate stands on the entry cell itself: the path to it would be empty, so
    // the passenger takes block 1's gate, and the path starts on the occupied entry cell.
    PuzzleModel m;
    m.blocks.push_back(MakeBlock(Axis::X, kBlue, 1, {Gate(2, 4, Direction::MinusZ)}));
    m.blocks.push_back(MakeBlock(Axis::X, kBlue, 1, {Gate(0, 0, Direction::PlusX)}));
    m.queue = {kBlue};
    const ReplayResult start = Solver(m).Replay({});
    EXPECT_EQ(start.departures[0], (std::vector<Departure>{{0, 1, 0}}));
    EXPECT_TRUE(start.won);
}

TEST(SolverTest, EarlierBlockWinsAlthoughFarther) {
    // Block 0's gate is in the far corner, block 1's right under the entry; both reachable.
    PuzzleModel m;
    m.blocks.push_back(MakeBlock(Axis::X, kBlue, 1, {Gate(0, 0, Direction::PlusZ)}));
    m.blocks.push_back(MakeBlock(Axis::X, kBlue, 2, {Plain(1, 3), Gate(2, 3, Direction::MinusZ)}));
    m.queue = {kBlue, kBlue, kBlue};
    const ReplayResult start = Solver(m).Replay({});
    // Block 0 first; when its one seat is taken the next passengers go to block 1, whose gate
    // is its second tile.
    EXPECT_EQ(start.departures[0], (std::vector<Departure>{{0, 0, 0}, {1, 1, 1}, {2, 1, 1}}));
    EXPECT_TRUE(start.won);
}

TEST(SolverTest, GateIsOpenOnlyTowardsAFreeCell) {
    // The gate at (2, 2) looks down at (2, 1): free cell, own tile, other tile, obstacle.
    struct Case {
        const char* name;
        std::vector<Tile> blockTiles;
        std::vector<Vec2i> obstacles;
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"free cell", {Gate(2, 2, Direction::MinusZ)}, {}, true},
        {"own tile", {Plain(2, 1), Gate(2, 2, Direction::MinusZ)}, {}, false},
        {"obstacle", {Gate(2, 2, Direction::MinusZ)}, {{2, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleModel m;
        m.blocks.push_back(MakeBlock(Axis::Z, kBlue, 1, c.blockTiles));
        m.obstacles = c.obstacles;
        m.queue = {kBlue};
        EXPECT_EQ(Solver(m).Replay({}).won, c.leaves);
    }
}

TEST(SolverTest, CompletedBoatKeepsItsCells) {
    // Blue boat (one seat) at (2, 3) fills at once, then stands in the only way to the green
    // gate; it must be moved although it is complete.
    PuzzleModel m;
    m.sizeX = 5;
    m.sizeY = 5;
    // A corridor down column 2: everything else in rows 1 to 3 is obstacle.
    for (int y = 1; y <= 3; ++y)
        for (int x : {0, 1, 3, 4}) m.obstacles.push_back({x, y});
    m.obstacles.erase(m.obstacles.begin() + 10);  // (3, 3) stays free: room for the blue boat
    m.blocks.push_back(MakeBlock(Axis::X, kBlue, 1, {Gate(2, 3, Direction::PlusZ)}));
    m.blocks.push_back(MakeBlock(Axis::X, kGreen, 1, {Gate(2, 0, Direction::PlusZ)}));
    m.queue = {kBlue, kGreen};
    Solver solver(m);
    const ReplayResult start = solver.Replay({});
    EXPECT_EQ(start.departures[0], (std::vector<Departure>{{0, 0, 0}}));
    EXPECT_FALSE(start.won);
    const LevelReport r = solver.Check();
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.moves, (std::vector<Move>{{0, Direction::PlusX, 1}}));
}

TEST(SolverTest, DragsCannotJumpOverTiles) {
    PuzzleModel m;
    m.blocks.push_back(MakeBlock(Axis::X, kBlue, 1, {Gate(0, 1, Direction::PlusZ)}));
    m.blocks.push_back(MakeBlock(Axis::Z, kRed, 1, {Plain(1, 1)}));
    m.queue = {kBlue};
    Solver solver(m);
    const Move jump{0, Direction::PlusX, 2};
    const ReplayResult r = solver.Replay({&jump, 1});
    EXPECT_FALSE(r.legal);
    EXPECT_EQ(r.failedMove, 0);
    const Move wrongAxis{1, Direction::PlusX, 1};
    EXPECT_FALSE(solver.Replay({&wrongAxis, 1}).legal);
    const Move offBoard{0, Direction::MinusX, 1};
    EXPECT_FALSE(solver.Replay({&offBoard, 1}).legal);
}

TEST(SolverTest, TilesOnNoCellAndGatesOffTheBoard) {
    PuzzleModel m = OneMoveLevel();
    // A boat hanging over the left edge: it cannot settle, so it never moves.
    m.blocks.push_back(MakeBlock(Axis::X, kRed, 1, {Plain(-1, 3), Gate(0, 3, Direction::MinusX)}));
    Solver solver(m);
    const LevelReport r = solver.Check();
    EXPECT_EQ(r.tilesOffBoard, (std::vector<TileRef>{{2, 0}}));
    EXPECT_EQ(r.gatesOffBoard, (std::vector<TileRef>{{2, 1}}));
    EXPECT_TRUE(r.solvable);
    EXPECT_FALSE(r.Passes());
    const Move moveIt{2, Direction::PlusX, 1};
    EXPECT_FALSE(solver.Replay({&moveIt, 1}).legal);

    // A tile on a cell an earlier tile took is reported and the level is not searched.
    PuzzleModel shared = OneMoveLevel();
    shared.blocks.push_back(MakeBlock(Axis::Z, kRed, 1, {Plain(3, 1)}));
    const LevelReport s = Solver(shared).Check();
    EXPECT_EQ(s.tilesUnlinked, (std::vector<TileRef>{{2, 0}}));
    EXPECT_FALSE(s.searched);
    EXPECT_FALSE(s.Passes());
}

TEST(SolverTest, OddModelsGiveReportsNotCrashes) {
    struct Case {
        const char* name;
        PuzzleModel model;
        bool searched;
    };
    std::vector<Case> cases;
    {
        PuzzleModel m = OneMoveLevel();
        m.sizeX = 0;
        cases.push_back({"no columns", m, false});
    }
    {
        PuzzleModel m = OneMoveLevel();
        m.sizeY = 200;
        cases.push_back({"too many rows", m, false});
    }
    {
        PuzzleModel m = OneMoveLevel();
        m.blocks.push_back(MakeBlock(Axis::X, kBlue, -3, {}));
        m.obstacles.push_back({-4, 9});
        cases.push_back({"a boat without tiles or seats, an obstacle off the board", m, true});
    }
    {
        PuzzleModel m;
        m.sizeX = m.sizeY = 1;
        m.blocks.push_back(MakeBlock(Axis::Z, kBlue, 1, {Gate(0, 0, Direction::PlusZ)}));
        m.queue = {kBlue};
        cases.push_back({"one cell holding the only boat", m, true});
    }
    {
        PuzzleModel m;
        m.blocks.push_back(MakeBlock(Axis::X, kBlue, 300, {Gate(0, 0, Direction::PlusZ)}));
        m.queue = {kBlue};
        cases.push_back({"more seats than a position can count", m, false});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Solver solver(c.model);
        const LevelReport r = solver.Check();
        EXPECT_EQ(r.searched, c.searched);
        EXPECT_FALSE(dockyard::solver::FormatReport(r, c.model).empty());
        const Move move{0, Direction::PlusX, 1};
        solver.Replay({&move, 1});
    }
}

TEST(SolverTest, ReportLines) {
    const PuzzleModel m = OneMoveLevel();
    const auto lines = dockyard::solver::FormatReport(Solver(m).Check(), m);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("one move: solvable, par 1 (", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "  moves: [block 1 +X 1]");
    EXPECT_EQ(lines[2], "  passengers/seats: Blue 1/1 Red 0/2");
}

// Random small levels: every solution found replays to a win, and no shorter sequence of
// drags wins (checked by trying every sequence shorter than par).
bool WinsWithin(Solver& solver, const PuzzleModel& m, std::vector<Move>& seq, int depth) {
    if (solver.Replay(seq).won) return true;
    if (depth == 0) return false;
    for (int b = 0; b < int(m.blocks.size()); ++b) {
        const bool x = m.blocks[std::size_t(b)].axis == Axis::X;
        for (Direction d :
             {x ? Direction::PlusX : Direction::PlusZ, x ? Direction::MinusX : Direction::MinusZ})
            for (int s = 1; s < std::max(m.sizeX, m.sizeY); ++s) {
                seq.push_back({b, d, s});
                const bool legal = solver.Replay(seq).legal;
                const bool won = legal && WinsWithin(solver, m, seq, depth - 1);
                seq.pop_back();
                if (won) return true;
                if (!legal) break;
            }
    }
    return false;
}

TEST(SolverTest, SearchFindsFewestDragsOnRandomLevels) {
    std::mt19937 rng(5);
    int solved = 0, deep = 0, largeSolved = 0;
    for (int k = 0; k < 300; ++k) {
        PuzzleModel m;
        // Every fourth board has more than 64 cells, where the flood leaves the bit board.
        const bool large = k % 4 == 0;
        m.sizeX = large ? 9 : 3 + int(rng() % 2);
        m.sizeY = large ? 8 : 3 + int(rng() % 2);
        std::vector<std::vector<bool>> used(std::size_t(m.sizeX),
                                            std::vector<bool>(std::size_t(m.sizeY)));
        const auto freeCell = [&](int x, int y) {
            return m.OnBoard({x, y}) && !used[std::size_t(x)][std::size_t(y)];
        };
        for (int b = 0; b < 4; ++b) {
            const Axis axis = rng() % 2 ? Axis::X : Axis::Z;
            const int len = 1 + int(rng() % 2);
            const int x = int(rng() % unsigned(m.sizeX)), y = int(rng() % unsigned(m.sizeY));
            const Vec2i step = axis == Axis::X ? Vec2i{1, 0} : Vec2i{0, 1};
            bool fits = true;
            for (int i = 0; i < len; ++i) fits = fits && freeCell(x + step.x * i, y + step.y * i);
            if (!fits) continue;
            Block block = MakeBlock(axis, 1 + int(rng() % 2), 1 + int(rng() % 2), {});
            for (int i = 0; i < len; ++i) {
                const int cx = x + step.x * i, cy = y + step.y * i;
                used[std::size_t(cx)][std::size_t(cy)] = true;
                const bool gate = i == len - 1 || rng() % 3 == 0;
                block.tiles.push_back({{cx, cy}, gate, Direction(rng() % 4)});
            }
            m.blocks.push_back(block);
        }
        if (rng() % 2) {
            const int x = int(rng() % unsigned(m.sizeX)), y = int(rng() % unsigned(m.sizeY));
            if (freeCell(x, y)) m.obstacles.push_back({x, y});
        }
        for (const Block& b : m.blocks)
            for (int s = 0; s < b.seats; ++s)
                if (rng() % 3 != 0) m.queue.push_back(b.colour);
        std::shuffle(m.queue.begin(), m.queue.end(), rng);
        if (m.queue.empty()) continue;

        Solver solver(m);
        const LevelReport r = solver.Check();
        ASSERT_TRUE(r.searched);
        ASSERT_FALSE(r.limitReached);
        if (!r.solvable) continue;
        ++solved;
        deep += r.par >= 2;
        largeSolved += large && r.par >= 1;
        const ReplayResult play = solver.Replay(r.moves);
        ASSERT_TRUE(play.legal) << "level " << k;
        ASSERT_TRUE(play.won) << "level " << k;
        std::vector<Move> seq;
        if (r.par > 0 && r.par <= (large ? 2 : 4)) {
            ASSERT_FALSE(WinsWithin(solver, m, seq, r.par - 1)) << "level " << k;
        }
    }
    EXPECT_GT(solved, 50);
    EXPECT_GT(deep, 5);
    EXPECT_GT(largeSolved, 5);
}

// The dispatch written plainly on top of the path finder's search, as the game loop runs it:
// free cells walkable, the target's cell opened for its own search only.
std::vector<Departure> DispatchWithPathFinder(const PuzzleModel& m) {
    dockyard::PathSearch finder(m.sizeX, m.sizeY);
    std::vector<std::vector<int>> owner(std::size_t(m.sizeX),
                                        std::vector<int>(std::size_t(m.sizeY), -1));
    for (const Vec2i o : m.obstacles) owner[std::size_t(o.x)][std::size_t(o.y)] = -2;
    for (std::size_t b = 0; b < m.blocks.size(); ++b)
        for (const Tile& t : m.blocks[b].tiles)
            owner[std::size_t(t.cell.x)][std::size_t(t.cell.y)] = int(b);
    const auto freeCell = [&](Vec2i c) {
        return m.OnBoard(c) && owner[std::size_t(c.x)][std::size_t(c.y)] == -1;
    };
    for (int x = 0; x < m.sizeX; ++x)
        for (int y = 0; y < m.sizeY; ++y) finder.SetWalkable(x, y, freeCell({x, y}));
    std::vector<int> guests(m.blocks.size(), 0);
    std::vector<Departure> sent;
    std::vector<Vec2i> path;
    const Vec2i entry = m.EntryCell();
    for (std::size_t p = 0; p < m.queue.size(); ++p) {
        const int colour = m.queue[p];
        const int atEntry = owner[std::size_t(entry.x)][std::size_t(entry.y)];
        if (atEntry == -2) break;
        if (atEntry >= 0) {
            int entryColour = 0;
            for (const Tile& t : m.blocks[std::size_t(atEntry)].tiles)
                if (t.cell == entry && t.gate) entryColour = m.blocks[std::size_t(atEntry)].colour;
            if (entryColour != colour) break;
        }
        bool left = false;
        for (std::size_t b = 0; b < m.blocks.size() && !left; ++b) {
            const Block& block = m.blocks[b];
            for (std::size_t t = 0; t < block.tiles.size() && !left; ++t) {
                const Tile& tile = block.tiles[t];
                if (block.colour != colour || !tile.gate || guests[b] >= block.seats) continue;
                const Vec2i step = dockyard::solver::StepOf(tile.facing);
                if (!freeCell({tile.cell.x + step.x, tile.cell.y + step.y})) continue;
                finder.SetWalkable(tile.cell.x, tile.cell.y, true);
                const auto out = finder.FindPath(entry, tile.cell, path);
                finder.SetWalkable(tile.cell.x, tile.cell.y, false);
                if (!out.found || path.empty()) continue;
                ++guests[b];
                sent.push_back({int(p), int(b), int(t)});
                left = true;
            }
        }
        if (!left) break;
    }
    return sent;
}

TEST(SolverTest, DispatchAgreesWithThePathFinder) {
    std::mt19937 rng(9);
    int departures = 0, large = 0;
    for (int k = 0; k < 4000; ++k) {
        PuzzleModel m;
        m.sizeX = 1 + int(rng() % 12);
        m.sizeY = 1 + int(rng() % 12);
        large += m.sizeX * m.sizeY > 64;
        std::vector<std::vector<bool>> used(std::size_t(m.sizeX),
                                            std::vector<bool>(std::size_t(m.sizeY)));
        const int blocks = int(rng() % 7);
        for (int b = 0; b < blocks; ++b) {
            Block block = MakeBlock(rng() % 2 ? Axis::X : Axis::Z, 1 + int(rng() % 2),
                                    1 + int(rng() % 3), {});
            const int x = int(rng() % unsigned(m.sizeX)), y = int(rng() % unsigned(m.sizeY));
            const int len = 1 + int(rng() % 3);
            for (int i = 0; i < len; ++i) {
                const Vec2i c = block.axis == Axis::X ? Vec2i{x + i, y} : Vec2i{x, y + i};
                if (!m.OnBoard(c) || used[std::size_t(c.x)][std::size_t(c.y)]) break;
                used[std::size_t(c.x)][std::size_t(c.y)] = true;
                block.tiles.push_back({c, rng() % 2 == 0, Direction(rng() % 4)});
            }
            if (!block.tiles.empty()) m.blocks.push_back(block);
        }
        for (int x = 0; x < m.sizeX; ++x)
            for (int y = 0; y < m.sizeY; ++y)
                if (!used[std::size_t(x)][std::size_t(y)] && rng() % 8 == 0)
                    m.obstacles.push_back({x, y});
        const int passengers = int(rng() % 8);
        for (int p = 0; p < passengers; ++p) m.queue.push_back(1 + int(rng() % 2));

        const auto want = DispatchWithPathFinder(m);
        departures += int(want.size());
        ASSERT_EQ(Solver(m).Replay({}).departures[0], want) << "level " << k;
    }
    EXPECT_GT(departures, 1000);
    EXPECT_GT(large, 300);
}

// A gate looking past the edge, authored open, stays open until its own block is dragged and
// is closed from then on, even back on its first cell. One row of four cells: the entry (2, 0)
// holds a plain tile of block 1, so nobody leaves before a drag.
TEST(SolverTest, AnAuthoredOpenGateLookingPastTheEdgeClosesForGoodOnItsBlocksFirstDrag) {
    PuzzleModel m;
    m.sizeX = 4;
    m.sizeY = 1;
    Block gated{"Gated", {Tile{{0, 0}, true, Direction::MinusZ, true}}, Axis::X, 1, 1};
    Block plug{"Plug", {Tile{{2, 0}}}, Axis::X, 0, 0};
    m.blocks = {gated, plug};
    m.queue = {1};
    Solver solver(m);
    const LevelReport r = solver.Check();
    EXPECT_EQ(r.gatesOffBoard, (std::vector<TileRef>{{0, 0}}));
    ASSERT_TRUE(r.solvable);
    EXPECT_EQ(r.moves, (std::vector<Move>{{1, Direction::PlusX, 1}}));

    const Move plugAway{1, Direction::PlusX, 1};
    const Move gatedRight{0, Direction::PlusX, 1}, gatedBack{0, Direction::MinusX, 1};
    EXPECT_TRUE(solver.Replay(std::vector<Move>{plugAway}).won);
    EXPECT_FALSE(solver.Replay(std::vector<Move>{gatedRight, plugAway}).won);
    const ReplayResult back = solver.Replay(std::vector<Move>{gatedRight, gatedBack, plugAway});
    EXPECT_TRUE(back.legal);
    EXPECT_FALSE(back.won);

    // Authored closed, nothing ever opens it.
    m.blocks[0].tiles[0].open = false;
    Solver closed(m);
    EXPECT_FALSE(closed.Check().solvable);
}

}  // namespace
