// The grid on its own: ids and bounds, no world, no shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/SpatialGrid.h"

namespace {

using platform::CellRange;
using platform::SpatialGrid;
using platform::Vec3;

constexpr float kTouch = 1e-5f;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Box {
    Vec3 min, max;
};

class Grid {
public:
    explicit Grid(float cell, int dims = 3) : grid(cell, dims, kTouch) {}

    std::uint32_t Add(Box b) {
        boxes.push_back(b);
        const auto id = std::uint32_t(boxes.size() - 1);
        grid.Insert(id, grid.ColliderRange(b.min, b.max));
        return id;
    }
    void Remove(std::uint32_t id) {
        grid.Remove(id, grid.ColliderRange(boxes[id].min, boxes[id].max));
    }
    // Ids listed in the cells a query box looks at, each once.
    std::set<std::uint32_t> Query(Vec3 mn, Vec3 mx) const {
        std::set<std::uint32_t> out;
        grid.ForEach(grid.QueryRange(mn, mx), [&](std::uint32_t id) {
            out.insert(id);
            return true;
        });
        return out;
    }
    // Each visit of a walk: the ids of the cell and how far the walk covers the ray.
    struct Visit {
        std::vector<std::uint32_t> ids;
        float exit;
    };
    std::vector<Visit> Walk(Vec3 o, Vec3 d, float t1 = kInf, int stopAfter = -1) const {
        std::vector<Visit> visits;
        const float len = d.Length();
        grid.Walk(o, d * (1 / len), 0, t1, [&](const SpatialGrid::Cell& cell, float exit) {
            Visit v{{}, exit};
            grid.Each(cell, [&](std::uint32_t id) {
                v.ids.push_back(id);
                return true;
            });
            visits.push_back(v);
            return int(visits.size()) != stopAfter;
        });
        return visits;
    }

    SpatialGrid grid;
    std::vector<Box> boxes;
};

std::set<std::uint32_t> Ids(const std::vector<Grid::Visit>& visits) {
    std::set<std::uint32_t> out;
    for (const auto& v : visits) out.insert(v.ids.begin(), v.ids.end());
    return out;
}

// Where a unit ray first touches a closed box, or infinity: the exact test a shape would make.
float Entry(Vec3 o, Vec3 d, const Box& b, float t1) {
    float lo = 0, hi = t1;
    const float od[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    const float mn[3] = {b.min.x, b.min.y, b.min.z}, mx[3] = {b.max.x, b.max.y, b.max.z};
    for (int i = 0; i < 3; ++i) {
        if (dd[i] == 0) {
            if (od[i] < mn[i] || od[i] > mx[i]) return kInf;
            continue;
        }
        float ta = (mn[i] - od[i]) / dd[i], tb = (mx[i] - od[i]) / dd[i];
        if (ta > tb) std::swap(ta, tb);
        lo = std::max(lo, ta);
        hi = std::min(hi, tb);
    }
    return lo <= hi ? lo : kInf;
}

TEST(SpatialGridTest, BoundsAreListedWithAnOpenUpperSideAndQueriesFindTouchingOnes) {
    Grid g(1);
    // Cell k spans [k - 0.5, k + 0.5): a unit box on whole coordinates takes one cell.
    EXPECT_EQ(g.grid.ColliderRange({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), CellRange{});
    const CellRange wide = g.grid.ColliderRange({-0.6f, 0, 0}, {1.5f, 0.2f, 0});
    EXPECT_EQ(wide.lo[0], -1);
    EXPECT_EQ(wide.hi[0], 1);
    const auto tile = g.Add({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
    const auto next = g.Add({{0.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}});
    // A query box that touches the tile's face from the next cell sees it.
    EXPECT_EQ(g.Query({0.5f, 0, 0}, {0.7f, 0.1f, 0.1f}), (std::set<std::uint32_t>{tile, next}));
    EXPECT_EQ(g.Query({0.6f, 0, 0}, {0.7f, 0.1f, 0.1f}), std::set<std::uint32_t>{next});
    // A point on the top face: both sides of the border.
    const auto above = g.Add({{-0.5f, 0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}});
    EXPECT_EQ(g.Query({0, 0.5f, 0}, {0, 0.5f, 0}), (std::set<std::uint32_t>{tile, above}));
    g.Remove(tile);
    EXPECT_EQ(g.Query({0, 0.5f, 0}, {0, 0.5f, 0}), std::set<std::uint32_t>{above});
}

TEST(SpatialGridTest, ACellHoldsManyIdsAndLosesThemOneByOne) {
    Grid g(10);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 20; ++i) ids.push_back(g.Add({{float(i) * 0.1f, 0, 0}, {1, 1, 1}}));
    std::set<std::uint32_t> all(ids.begin(), ids.end());
    EXPECT_EQ(g.Query({0, 0, 0}, {1, 1, 1}), all);
    for (std::uint32_t id : {3u, 0u, 19u, 7u, 12u, 6u, 1u, 18u}) {
        g.Remove(id);
        all.erase(id);
        EXPECT_EQ(g.Query({0, 0, 0}, {1, 1, 1}), all);
    }
    // Many cells: the table grows and keeps every id.
    Grid big(1);
    for (int i = 0; i < 3000; ++i) big.Add({{float(i), 0, 0}, {float(i) + 0.5f, 0.5f, 0.5f}});
    EXPECT_EQ(big.Query({1234.2f, 0.2f, 0.2f}, {1234.3f, 0.3f, 0.3f}),
              std::set<std::uint32_t>{1234});
    EXPECT_EQ(Ids(big.Walk({-5, 0.25f, 0.25f}, {1, 0, 0})).size(), 3000u);
}

TEST(SpatialGridTest, AWalkVisitsCellsInRayOrderAndStopsWhenAsked) {
    Grid g(1);
    for (int i = 0; i < 10; ++i)
        g.Add({{float(i) - 0.4f, -0.4f, -0.4f}, {float(i) + 0.4f, 0.4f, 0.4f}});
    auto order = [](const std::vector<Grid::Visit>& visits) {
        std::vector<std::uint32_t> out;
        for (const auto& v : visits) out.insert(out.end(), v.ids.begin(), v.ids.end());
        return out;
    };
    EXPECT_EQ(order(g.Walk({-3, 0, 0}, {1, 0, 0})),
              (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(order(g.Walk({20, 0, 0}, {-1, 0, 0})),
              (std::vector<std::uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(order(g.Walk({-3, 0, 0}, {1, 0, 0}, 5.2f)), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(order(g.Walk({-3, 0, 0}, {1, 0, 0}, kInf, 2)), (std::vector<std::uint32_t>{0, 1}));
    // Exits grow along the walk.
    const auto visits = g.Walk({-3, 0, 0}, {1, 0, 0});
    for (std::size_t i = 1; i < visits.size(); ++i) EXPECT_LE(visits[i - 1].exit, visits[i].exit);
    EXPECT_NEAR(visits[0].exit, 3.5f, 1e-4f);
    // A ray that misses the occupied cells visits nothing.
    EXPECT_TRUE(g.Walk({-3, 5, 0}, {1, 0, 0}).empty());
}

TEST(SpatialGridTest, ARayOnABorderEdgeOrCornerVisitsEveryCellThatMeetsThere) {
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float length;
        std::set<std::uint32_t> expected;
    };
    // Four unit boxes around the edge x = 0.5, y = 0.5 (along Z), in 2 x 2 cells.
    Grid g(1);
    const auto a = g.Add({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});  // cell (0, 0)
    const auto b = g.Add({{0.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}});   // cell (1, 0)
    const auto c = g.Add({{-0.5f, 0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}});   // cell (0, 1)
    const auto d = g.Add({{0.5f, 0.5f, -0.5f}, {1.5f, 1.5f, 0.5f}});    // cell (1, 1)
    const Case cases[] = {
        {"along the top faces of a and b", {-2, 0.5f, 0}, {1, 0, 0}, kInf, {a, b, c, d}},
        {"along the shared face of a and b", {0.5f, -3, 0}, {0, 1, 0}, 2.6f, {a, b}},
        {"along the edge", {0.5f, 0.5f, -5}, {0, 0, 1}, kInf, {a, b, c, d}},
        {"through the edge, diagonally", {-1, -1, 0}, {1, 1, 0}, kInf, {a, b, c, d}},
        {"from the corner point outwards", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, kInf, {a, b, c, d}},
        {"ending on a face", {3, 0, 0}, {-1, 0, 0}, 1.5f, {b}},
        {"just off the top faces", {-2, 0.5001f, 0}, {1, 0, 0}, kInf, {c, d}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Ids(g.Walk(k.origin, k.direction, k.length)), k.expected);
    }
}

// Every box a ray touches is visited, and no later than the first visit that says it covers
// the point where the ray first touches the box: what lets a nearest-hit query stop early.
TEST(SpatialGridTest, AWalkReachesEveryTouchedBoxBeforeItsEntryPoint) {
    std::mt19937 rng(3);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    // Half-integers and whole numbers put many faces and rays on the borders of cells of 1
    // and 0.5.
    auto lattice = [&](int lo, int hi) {
        return float(std::uniform_int_distribution<int>(lo * 2, hi * 2)(rng)) * 0.5f;
    };
    for (float cell : {1.0f, 0.5f, 0.7f, 3.0f}) {
        SCOPED_TRACE(cell);
        Grid g(cell);
        for (int i = 0; i < 200; ++i) {
            const Vec3 lo = i % 2 ? Vec3{lattice(-6, 6), lattice(-2, 2), lattice(-6, 6)}
                                  : Vec3{uniform(-6, 6), uniform(-2, 2), uniform(-6, 6)};
            const Vec3 size = i % 2 ? Vec3{lattice(0, 2), lattice(0, 1), lattice(0, 2)}
                                    : Vec3{uniform(0, 2), uniform(0, 1), uniform(0, 2)};
            g.Add({lo, lo + size});
        }
        const Vec3 directions[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1},
                                   {1, 1, 0}, {-1, 0, 1}, {1, -1, 1}};
        int touched = 0;
        for (int r = 0; r < 400; ++r) {
            const Vec3 o = r % 2 ? Vec3{lattice(-8, 8), lattice(-3, 3), lattice(-8, 8)}
                                 : Vec3{uniform(-8, 8), uniform(-3, 3), uniform(-8, 8)};
            const Vec3 dir =
                r % 3 ? directions[r % 6] : Vec3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            const Vec3 unit = dir.Normalized();
            const float t1 = r % 4 == 0 ? kInf : lattice(0, 10);
            const auto visits = g.Walk(o, dir, t1);
            std::map<std::uint32_t, float> firstExit;
            for (const auto& v : visits)
                for (std::uint32_t id : v.ids) firstExit.emplace(id, v.exit);
            for (std::uint32_t id = 0; id < g.boxes.size(); ++id) {
                const float entry = Entry(o, unit, g.boxes[id], t1);
                if (entry == kInf) continue;
                ++touched;
                ASSERT_TRUE(firstExit.count(id)) << "ray " << r << " misses box " << id;
                float bound = kInf;  // the first visit said to cover the entry point
                for (const auto& v : visits)
                    if (v.exit > entry) bound = std::min(bound, v.exit);
                EXPECT_LE(firstExit[id], bound) << "ray " << r << " box " << id;
            }
        }
        EXPECT_GT(touched, 150);  // the fixture must touch things
    }
}

TEST(SpatialGridTest, TwoAxesIgnoreTheThird) {
    Grid g(1, 2);
    const auto id = g.Add({{-0.5f, -0.5f, 40}, {0.5f, 0.5f, 41}});
    EXPECT_EQ(g.grid.ColliderRange({-0.5f, -0.5f, 40}, {0.5f, 0.5f, 41}), CellRange{});
    EXPECT_EQ(g.Query({0, 0, -7}, {0, 0, -7}), std::set<std::uint32_t>{id});
    EXPECT_EQ(Ids(g.Walk({-3, 0.5f, 0}, {1, 0, 0})), std::set<std::uint32_t>{id});
}

}  // namespace
