// The fast path search against the literal one, on the finder's edge cases and on random boards.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/passengers/AStarTranscription.h"
#include "game/passengers/PathSearch.h"

namespace {

using dockyard::PathSearch;
using platform::Vec2i;
using platform::Vec3;

// Feeds the same board and the same end points to both searches and compares what they return. A
// board of text rows is loaded into each, Search brings the fast result into the literal one's
// optional form, and Describe turns paths into text so that a mismatch prints readably. The edge
// cases hold both searches to a written table, while the random boards hold them only to each
// other. Each write to one search's board must be repeated on the other, or the comparison means
// nothing.
std::string Describe(const std::optional<std::vector<Vec2i>>& path) {
    if (!path) return "nothing";
    std::ostringstream out;
    out << "[";
    for (const Vec2i c : *path) out << " (" << c.x << "," << c.y << ")";
    out << " ]";
    return out.str();
}

// Boards drawn as rows from the top (highest y) down: '.' walkable, '#' unwalkable,
// 'x' a destroyed node.
struct Board {
    int sizeX = 0, sizeY = 0;
    std::vector<std::string> rows;
};

// The width comes from the first row, so all rows must be equally long. No rows give a 0 by 0
// board.
Board Parse(std::vector<std::string> rows) {
    Board b;
    b.sizeY = int(rows.size());
    b.sizeX = rows.empty() ? 0 : int(rows[0].size());
    b.rows = std::move(rows);
    return b;
}

// Flips the drawing so that y grows upwards: with three rows, y = 0 reads rows[2] and y = 2 reads
// rows[0].
char CellChar(const Board& b, int x, int y) {
    return b.rows[std::size_t(b.sizeY - 1 - y)][std::size_t(x)];
}

// Writes every cell, so a reused fast search keeps no state from its previous board. The literal
// search must be newly built at the board's size: a node already destroyed would be dereferenced
// as null here.
void Load(const Board& b, PathSearch& fast, astartest::Transcription& slow) {
    fast.Resize(b.sizeX, b.sizeY);
    for (int x = 0; x < b.sizeX; ++x)
        for (int y = 0; y < b.sizeY; ++y) {
            const char c = CellChar(b, x, y);
            if (c == 'x') {
                fast.SetNode(x, y, PathSearch::NodeState::Missing);
                slow.Destroy(x, y);
            } else {
                fast.SetWalkable(x, y, c == '.');
                slow.At(x, y)->walkable = c == '.';
            }
        }
}

std::optional<std::vector<Vec2i>> Search(PathSearch& fast, std::optional<Vec2i> s,
                                         std::optional<Vec2i> t, std::string_view& line) {
    std::vector<Vec2i> path;
    const PathSearch::Outcome out = fast.FindPath(s, t, path);
    line = out.logLine;
    if (!out.found) {
        // A failed search must leave the output vector empty, not holding a partial path.
        EXPECT_TRUE(path.empty());
        return std::nullopt;
    }
    return path;
}

// An expected value of nullopt means no path, while an empty vector means a path without steps.
// The logs flag is set just for cases where an end point has no node; a target that exists but
// cannot be reached stays silent.
struct EdgeCase {
    const char* name;
    std::vector<std::string> rows;
    std::optional<Vec2i> start, target;
    std::optional<std::vector<Vec2i>> expected;
    bool logs;
};

TEST(PathSearchTest, EdgeCasesOfTheFinder) {
    const std::vector<Vec2i> none;
    // Ties are settled by the order of appending. From (2, 2) to (1, 1), the cells (2, 1) and (1,
    // 2) both have g = 10 and h = 10, and y - 1 comes first. The detour can go round either end of
    // the wall at cost 60, and goes left because x - 1 is tried before x + 1.
    const std::vector<EdgeCase> cases = {
        {"same cell gives an empty path",
         {"...", "...", "..."},
         Vec2i{1, 1},
         Vec2i{1, 1},
         none,
         false},
        {"same unwalkable cell gives an empty path", {"#"}, Vec2i{0, 0}, Vec2i{0, 0}, none, false},
        {"unwalkable target: nothing, no line",
         {"...", ".#.", "..."},
         Vec2i{0, 0},
         Vec2i{1, 1},
         std::nullopt,
         false},
        {"start beyond the edge",
         {"...", "...", "..."},
         Vec2i{3, 0},
         Vec2i{1, 1},
         std::nullopt,
         true},
        {"target beyond the edge",
         {"...", "...", "..."},
         Vec2i{0, 0},
         Vec2i{0, -1},
         std::nullopt,
         true},
        {"start found by no lookup", {"..."}, std::nullopt, Vec2i{1, 0}, std::nullopt, true},
        {"destroyed target node", {"..x"}, Vec2i{0, 0}, Vec2i{2, 0}, std::nullopt, true},
        {"tie goes to the y + 1 step appended first",
         {"...", "...", "..."},
         Vec2i{0, 0},
         Vec2i{1, 1},
         std::vector<Vec2i>{{0, 1}, {1, 1}},
         false},
        {"tie from the other side goes to y - 1 first",
         {"...", "...", "..."},
         Vec2i{2, 2},
         Vec2i{1, 1},
         std::vector<Vec2i>{{2, 1}, {1, 1}},
         false},
        {"unwalkable start is left without a test",
         {"#.."},
         Vec2i{0, 0},
         Vec2i{2, 0},
         std::vector<Vec2i>{{1, 0}, {2, 0}},
         false},
        {"no wrap around the border", {".#."}, Vec2i{0, 0}, Vec2i{2, 0}, std::nullopt, false},
        {"a destroyed node is skipped as a neighbour",
         {"...", ".x.", "..."},
         Vec2i{1, 0},
         Vec2i{1, 2},
         std::vector<Vec2i>{{0, 0}, {0, 1}, {0, 2}, {1, 2}},
         false},
        {"enclosed start: nothing after the start alone",
         {".#.", "#.#", ".#."},
         Vec2i{1, 1},
         Vec2i{0, 0},
         std::nullopt,
         false},
        {"detour around a wall",
         {".....", ".###.", "....."},
         Vec2i{2, 0},
         Vec2i{2, 2},
         std::vector<Vec2i>{{1, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},
         false},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Board b = Parse(c.rows);
        // Both searches are new for each case, so no case depends on costs left by the one before.
        PathSearch fast;
        astartest::Transcription slow(b.sizeX, b.sizeY);
        Load(b, fast, slow);
        std::string_view line;
        const auto got = Search(fast, c.start, c.target, line);
        EXPECT_EQ(Describe(got), Describe(c.expected));
        EXPECT_EQ(line, c.logs ? PathSearch::kNodeNotFoundLine : std::string_view{});
        // The literal search is held to the same table, so the table checks the reading too.
        const auto literal = slow.FindPath(c.start, c.target);
        EXPECT_EQ(Describe(literal), Describe(c.expected));
        EXPECT_EQ(slow.log.size(), c.logs ? 1u : 0u);
    }
}

// The text is spelled in UTF-8 bytes so the check does not depend on how the compiler reads this
// source. A hex escape swallows any hex digits that follow, so an edit must keep a different
// character after each one, as the l after \x9F.
TEST(PathSearchTest, ErrorLineIsTheFindersText) {
    EXPECT_EQ(PathSearch::kNodeNotFoundLine,
              "Ba\xC5\x9Flang\xC4\xB1\xC3\xA7 veya hedef node bulunamad\xC4\xB1.");
}

// One zero dimension is enough to leave no cells: even (0, 0) counts as a missing node and gives
// the error line.
TEST(PathSearchTest, EmptyGridFindsNoNode) {
    PathSearch fast(0, 5);
    std::vector<Vec2i> path;
    const auto out = fast.FindPath(Vec2i{0, 0}, Vec2i{0, 0}, path);
    EXPECT_FALSE(out.found);
    EXPECT_EQ(out.logLine, PathSearch::kNodeNotFoundLine);
}

struct WorldCase {
    Vec3 p;
    std::optional<Vec2i> expected;
};

// World x maps to grid x and world z to grid y, measured from the centre of cell (0, 0) at the
// origin. The point (-1.3, 0, 0.2) lies 0.7 and 1.2 units from it, nearest to cell (1, 1). The
// footprint ends half a unit outside the border centres, at x = -2.5, which is where the 0.35 and
// 0.45 of the cases are measured from.
TEST(PathSearchTest, WorldPointToNode) {
    PathSearch fast(5, 4);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) fast.SetWalkable(x, y, true);
    fast.SetNode(4, 0, PathSearch::NodeState::Missing);
    const Vec3 origin{-2, 0, -1};
    const std::vector<WorldCase> cases = {
        {{0, 0, 2}, Vec2i{2, 3}},         // the entry cell of a 5 x 4 board at (-2, 0, -1)
        {{-2, 0.7f, -1}, Vec2i{0, 0}},    // height plays no part
        {{-1.3f, 0, 0.2f}, Vec2i{1, 1}},  // off-centre but inside the footprint
        {{-2.85f, 0, -1}, Vec2i{0, 0}},   // 0.35 beyond the edge: the sphere still touches
        {{-2.95f, 0, -1}, std::nullopt},  // 0.45 beyond: it touches nothing
        {{0, 0, 3.5f}, std::nullopt},     // one row past the last
        {{2, 0, -1}, std::nullopt},       // a destroyed node's cell
    };
    for (const WorldCase& c : cases) {
        const auto got = fast.NodeFromWorldPoint(c.p, origin, 1.0f);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.p.x << "," << c.p.z;
        // EXPECT_EQ does not stop the test, so a mismatch above still gets here, and an empty
        // optional must not be dereferenced.
        if (got && c.expected) {
            EXPECT_EQ(*got, *c.expected) << c.p.x << "," << c.p.z;
        }
    }
}

// Thousands of random boards, several searches on each without resetting the literal search's
// nodes, so its carried-over costs and parents are part of the comparison. Walkability changes
// between searches as the dispatch's writes do.
TEST(PathSearchTest, AgreesWithTheLiteralSearchOnRandomBoards) {
    // One rate is drawn per board, from fully open to mostly walls, so that both found paths and
    // blocked targets turn up often.
    const double wallRates[] = {0.0, 0.1, 0.25, 0.4, 0.6};
    int boards = 0, searches = 0, paths = 0, lines = 0;
    PathSearch fast;  // one instance for every board: buffers are reused across sizes
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        // Fixed seeds repeat the same boards on every run with one standard library. The
        // distribution's algorithm is left to the library, so another one may draw different
        // boards.
        std::mt19937 rng(seed);
        for (int k = 0; k < 1500; ++k) {
            const int sx = 1 + int(rng() % 16), sy = 1 + int(rng() % 16);
            const double wall = wallRates[rng() % 5];
            const bool holes = rng() % 10 == 0;
            Board b;
            b.sizeX = sx;
            b.sizeY = sy;
            b.rows.assign(std::size_t(sy), std::string(std::size_t(sx), '.'));
            std::uniform_real_distribution<double> u(0, 1);
            for (auto& row : b.rows)
                for (char& c : row) c = holes && u(rng) < 0.05 ? 'x' : u(rng) < wall ? '#' : '.';
            astartest::Transcription slow(sx, sy);
            Load(b, fast, slow);
            ++boards;
            // Now and then a coordinate just off the board.
            const auto pick = [&](int size) {
                // Off-board values are -1, -2, size and size + 1. With four coordinates each off
                // by a chance of 1 in 12, about 29% of separately drawn pairs miss the board.
                // Sizes start at 1, so the modulo below never divides by zero.
                if (rng() % 12 == 0) return rng() % 2 ? -1 - int(rng() % 2) : size + int(rng() % 2);
                return int(rng() % unsigned(size));
            };
            for (int s = 0; s < 6; ++s) {
                // Braces evaluate left to right, so x is drawn before y. Two pick calls passed as
                // function arguments would have no fixed order, and the sequence could change
                // between compilers.
                std::optional<Vec2i> start = Vec2i{pick(sx), pick(sy)};
                std::optional<Vec2i> target = rng() % 8 == 0 ? start : Vec2i{pick(sx), pick(sy)};
                if (rng() % 40 == 0) start.reset();
                if (rng() % 40 == 0) target.reset();
                // Open the target for this search, as the dispatch does for a gate's cell.
                const bool openTarget = target && fast.OnGrid(*target) && rng() % 2 == 0 &&
                                        slow.At(target->x, target->y) != nullptr;
                if (openTarget) {
                    fast.SetWalkable(target->x, target->y, true);
                    slow.At(target->x, target->y)->walkable = true;
                }
                std::string_view line;
                const auto got = Search(fast, start, target, line);
                // The literal log grows over all searches of a board, so a new line shows only as
                // a change in its size.
                const std::size_t logged = slow.log.size();
                const auto want = slow.FindPath(start, target);
                const bool wantLine = slow.log.size() != logged;
                ++searches;
                paths += want.has_value();
                lines += wantLine;
                ASSERT_EQ(Describe(got), Describe(want))
                    << "seed " << seed << " board " << k << " search " << s;
                ASSERT_EQ(line.empty(), !wantLine) << "seed " << seed << " board " << k;
                // The cell ends up unwalkable even if it was open before, so a board can gain
                // walls as its searches go on. Both sides get the same write and stay comparable.
                if (openTarget) {
                    fast.SetWalkable(target->x, target->y, false);
                    slow.At(target->x, target->y)->walkable = false;
                }
            }
        }
    }
    // The draw must exercise all three outcomes in quantity, or the agreement says little.
    EXPECT_EQ(boards, 4500);
    // Of 27000 searches, more than 6750 must find a path, more than 2700 must fail silently and
    // more than 2700 must give the error line.
    EXPECT_GT(paths, searches / 4);
    EXPECT_GT(searches - paths - lines, searches / 10);
    EXPECT_GT(lines, searches / 10);
}

}  // namespace
