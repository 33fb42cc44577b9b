// The walkability grid and the A* search on boards built in the test: lookups by physics, the
// probe, neighbour order and tie-breaks, and the failure cases.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/GameFixture.h"
#include "game/base/LayerManager.h"
#include "game/passengers/AStarTranscription.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathFindManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace {

using dockyard::LayerManager;
using dockyard::Node;
using dockyard::PathFindManager;
using Cells = std::vector<std::pair<int, int>>;

constexpr int kCellLayer = 8;
constexpr int kWallLayer = 9;

class PathFindTest : public gametest::GameFixture {
protected:
    // An x-by-y board of cells one unit apart from the origin, with wall colliders on the
    // unwalkable layer on `walls`.
    void Build(int x, int y, const Cells& walls = {}) {
        platform::SceneObject& services = CreateInactive("Services");
        services.AddComponent<LayerManager>()->GridLayer = platform::LayerMask::Only(kCellLayer);
        finder = services.AddComponent<PathFindManager>();
        finder->unwalkableMask = platform::LayerMask::Only(kWallLayer);
        services.SetActive(true);
        for (int i = 0; i < x; ++i)
            for (int j = 0; j < y; ++j) {
                platform::SceneObject& cell = Box("Cell", kCellLayer, i, j, {1, 0.2f, 1});
                finder->Grids.push_back(platform::Ref<Node>(cell.AddComponent<Node>()));
            }
        for (auto [i, j] : walls) Box("Wall", kWallLayer, i, j, {0.8f, 0.8f, 0.8f});
        finder->CreateGrid(x, y);
    }

    platform::SceneObject& Box(const char* name, int layer, int i, int j, platform::Vec3 size) {
        platform::SceneObject& o = CreateInactive(name);
        o.layer = layer;
        o.SetPosition({float(i), 0, float(j)});
        o.AddComponent<platform::BoxCollider>()->SetSize(size);
        o.SetActive(true);
        return o;
    }

    std::optional<Cells> Path(int sx, int sy, int tx, int ty) {
        auto path = finder->FindPath({float(sx), 0, float(sy)}, {float(tx), 0, float(ty)});
        if (!path) return std::nullopt;
        Cells cells;
        for (const platform::Ref<Node>& n : *path) cells.emplace_back(n->gridX, n->gridY);
        return cells;
    }

    PathFindManager* finder = nullptr;
};

TEST_F(PathFindTest, TiesGoToTheNeighbourAppendedFirst) {
    Build(3, 3);
    // (0, 1) and (1, 0) cost the same and estimate the same; y + 1 is tried before x + 1.
    EXPECT_EQ(Path(0, 0, 1, 1), (Cells{{0, 1}, {1, 1}}));
    EXPECT_EQ(Path(0, 0, 2, 0), (Cells{{1, 0}, {2, 0}}));
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(PathFindTest, SameCellGivesAnEmptyPathNotNothing) {
    Build(3, 3);
    auto path = Path(1, 1, 1, 1);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->empty());
}

TEST_F(PathFindTest, UnwalkableTargetGivesNothingSilently) {
    Build(3, 3, {{2, 2}});
    EXPECT_FALSE(finder->GridAt(2, 2)->walkable());
    EXPECT_FALSE(Path(0, 0, 2, 2));
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(PathFindTest, PointOffTheBoardLogsTheErrorLineAndGivesNothing) {
    Build(3, 3);
    EXPECT_FALSE(Path(0, 0, 5, 0));
    EXPECT_FALSE(Path(-1, 0, 1, 1));
    ASSERT_EQ(ErrorLines(), 2);
    EXPECT_EQ(log.Lines()[0].text, "Başlangıç veya hedef node bulunamadı.");
}

TEST_F(PathFindTest, WallsAreWalkedAroundAndNothingWrapsAtTheBorder) {
    // A wall down column 1 except the top cell: the way from (0, 0) to (2, 0) climbs over it.
    Build(3, 3, {{1, 0}, {1, 1}});
    EXPECT_EQ(Path(0, 0, 2, 0), (Cells{{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}));
    // A full wall: no way round the edge of the board.
    PathFindManager* open = finder;
    Box("Wall", kWallLayer, 1, 2, {0.8f, 0.8f, 0.8f});
    open->ReCalculateWalkableAreas();
    EXPECT_FALSE(Path(0, 0, 2, 0));
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(PathFindTest, EnclosedStartFindsNothing) {
    Build(3, 3, {{0, 1}, {1, 0}});
    EXPECT_FALSE(Path(0, 0, 2, 2));
}

TEST_F(PathFindTest, StartWalkabilityIsNeverTested) {
    Build(3, 3, {{0, 0}});
    EXPECT_EQ(Path(0, 0, 0, 1), (Cells{{0, 1}}));
}

TEST_F(PathFindTest, DestroyedNodeIsSkippedAsNeighbour) {
    Build(3, 3);
    GetScene().Destroy(*finder->GridAt(0, 1));
    Frames(1);
    EXPECT_EQ(Path(0, 0, 1, 1), (Cells{{1, 0}, {1, 1}}));
}

TEST_F(PathFindTest, ProbeFollowsWhatStandsOnTheCellNow) {
    Build(2, 1);
    EXPECT_TRUE(finder->GridAt(1, 0)->walkable());
    platform::SceneObject& wall = Box("Wall", kWallLayer, 1, 0, {0.8f, 0.8f, 0.8f});
    EXPECT_TRUE(finder->GridAt(1, 0)->walkable());  // until the next probe
    finder->ReCalculateWalkableAreas();
    EXPECT_FALSE(finder->GridAt(1, 0)->walkable());
    wall.SetPosition({5, 0, 0});
    finder->ReCalculateWalkableAreas();
    EXPECT_TRUE(finder->GridAt(1, 0)->walkable());
    // The build numbers the nodes by their place and records where they stood.
    EXPECT_EQ(finder->GridAt(1, 0)->gridX, 1);
    EXPECT_EQ(finder->GridAt(1, 0)->worldPosition, (platform::Vec3{1, 0, 0}));
}

TEST_F(PathFindTest, EmptySizeBuildsNothing) {
    Build(2, 2);
    finder->CreateGrid(0, 2);
    EXPECT_EQ(finder->GridSizeX(), 0);
    EXPECT_EQ(finder->GridAt(0, 0), nullptr);
    EXPECT_FALSE(Path(0, 0, 1, 1));  // nodes are found, but no neighbour exists any more
}

TEST_F(PathFindTest, ANodeChangedAfterTheBuildIsSeenByTheNextSearch) {
    Build(3, 3, {{1, 0}});
    // The dispatch opens a gate cell for its own search: the way goes through it.
    finder->GridAt(1, 0)->SetWalkable(true);
    EXPECT_EQ(Path(0, 0, 2, 0), (Cells{{1, 0}, {2, 0}}));
    finder->GridAt(1, 0)->SetWalkable(false);
    const auto around = Path(0, 0, 2, 0);
    ASSERT_TRUE(around);
    EXPECT_EQ(around->size(), 4u);
    for (const auto& cell : *around) EXPECT_NE(cell, std::make_pair(1, 0));
    // A node destroyed at once (its object freed) leaves a hole as well.
    finder->GridAt(1, 1)->SetWalkable(false);
    GetScene().Destroy(finder->GridAt(1, 2)->Object());
    Frames(1);
    EXPECT_FALSE(Path(0, 0, 2, 0));
}

// The lookup of a world point gives what the physics query gives, on the lattice the board
// builds and after changes that take the cells off it: a node outside the grid created
// before the cells (so that the query reports it first), a cell moved, a cell on another
// layer, a cell's collider switched off, a cell resized to overlap its neighbour.
TEST_F(PathFindTest, PointLookupAgreesWithThePhysicsQuery) {
    struct Case {
        const char* name;
        std::function<void()> before, after;
    };
    const auto none = [] {};
    const std::vector<Case> cases = {
        {"the built board", none, none},
        {"a stray node first",
         [this] {
             platform::SceneObject& stray = Box("Stray", kCellLayer, 1, 1, {0.5f, 0.2f, 0.5f});
             stray.AddComponent<Node>();
         },
         none},
        {"a cell moved", none,
         [this] {
             finder->GridAt(2, 2)->Object().SetPosition({5, 0, 5});
         }},
        {"a cell on another layer", none,
         [this] { finder->GridAt(1, 1)->Object().layer = kWallLayer; }},
        {"a collider switched off", none,
         [this] {
             finder->GridAt(0, 1)->Object().GetComponent<platform::BoxCollider>()->SetEnabled(
                 false);
         }},
        {"a cell grown", none,
         [this] {
             finder->GridAt(2, 1)->Object().GetComponent<platform::BoxCollider>()->SetSize(
                 {2.5f, 0.2f, 1});
         }},
    };
    const std::vector<platform::Vec3> points = {
        {1, 0, 1},     {0.5f, 0, 0},  {1.5f, 0, 1.5f}, {2.85f, 0, 1},   {2.95f, 0, 1},
        {1, 0.45f, 1}, {1, 0.55f, 1}, {-5, 0, -5},     {1e9f, 0, 0},    {5, 0, 5},
        {3.2f, 0, 1},  {0, 0, 1.4f},  {-0.45f, 0, 2},  {0.9f, -0.4f, 0}};
    for (const Case& c : cases) {
        GetScene().Clear();
        c.before();
        Build(3, 3);
        // Before the change, so that the lookup has read the lattice, and after it.
        for (int round = 0; round < 2; ++round) {
            if (round == 1) c.after();
            for (const platform::Vec3 p : points) {
                std::vector<platform::Collider*> hits;
                platform::Physics::OverlapSphere(p, finder->nodeSize / 2.5f, hits,
                                                 platform::LayerMask::Only(kCellLayer));
                Node* want = nullptr;
                for (platform::Collider* hit : hits)
                    if ((want = hit->Object().GetComponent<Node>())) break;
                EXPECT_EQ(finder->NodeAtPoint(p), want)
                    << c.name << " at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
}

// The component's search against the literal transcription on random boards, through the
// whole component: physics lookups of world points (some off the board), walkable flags as the
// probe and the dispatch leave them, destroyed nodes, the error line, and several searches per
// board so that the transcription's carried-over costs take part.
TEST_F(PathFindTest, AgreesWithTheLiteralSearchOnRandomBoards) {
    std::mt19937 rng(7);
    int searches = 0, paths = 0, lines = 0;
    for (int board = 0; board < 600; ++board) {
        GetScene().Clear();
        const int sx = 1 + int(rng() % 16), sy = 1 + int(rng() % 16);
        Build(sx, sy);
        astartest::Transcription slow(sx, sy);
        const double wall = (rng() % 5) * 0.15;
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < sx; ++i)
            for (int j = 0; j < sy; ++j) {
                if (rng() % 40 == 0) {
                    GetScene().Destroy(*finder->GridAt(i, j));
                    slow.Destroy(i, j);
                    continue;
                }
                const bool walkable = u(rng) >= wall;
                finder->GridAt(i, j)->SetWalkable(walkable);
                slow.At(i, j)->walkable = walkable;
            }
        Frames(1);
        const auto pick = [&](int size) {
            if (rng() % 12 == 0) return rng() % 2 ? -1 : size;
            return int(rng() % unsigned(size));
        };
        for (int s = 0; s < 8; ++s) {
            const platform::Vec2i start{pick(sx), pick(sy)};
            const platform::Vec2i target =
                rng() % 8 == 0 ? start : platform::Vec2i{pick(sx), pick(sy)};
            const auto onBoard = [&](platform::Vec2i c) {
                return c.x >= 0 && c.x < sx && c.y >= 0 && c.y < sy;
            };
            const auto cell = [&](platform::Vec2i c) -> std::optional<platform::Vec2i> {
                if (!onBoard(c)) return std::nullopt;
                return c;
            };
            const std::size_t before = log.Lines().size();
            const std::size_t slowBefore = slow.log.size();
            const std::optional<Cells> got = Path(start.x, start.y, target.x, target.y);
            const auto want = slow.FindPath(cell(start), cell(target));
            std::optional<Cells> wanted;
            if (want) {
                wanted.emplace();
                for (platform::Vec2i c : *want) wanted->emplace_back(c.x, c.y);
            }
            ++searches;
            paths += want.has_value();
            ASSERT_EQ(got, wanted) << "board " << board << " search " << s;
            ASSERT_EQ(log.Lines().size() - before, slow.log.size() - slowBefore)
                << "board " << board << " search " << s;
            if (log.Lines().size() != before) {
                ++lines;
                ASSERT_EQ(log.Lines().back().text, slow.log.back());
            }
        }
    }
    EXPECT_GT(paths, searches / 4);
    EXPECT_GT(searches - paths - lines, searches / 10);
    EXPECT_GT(lines, searches / 20);
}

}  // namespace
