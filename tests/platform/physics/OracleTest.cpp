// The spatial index must answer exactly as a single cell holding everything would, whatever
// the cell size: for random scenes of every collider kind, and for scenes whose faces, edges
// and corners lie exactly on cell borders (unit tiles on whole coordinates) with rays and
// queries along those borders.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::BoxCollider;
using platform::BoxCollider2D;
using platform::CapsuleCollider;
using platform::CircleCollider2D;
using platform::Collider;
using platform::LayerMask;
using platform::RaycastHit;
using platform::RaycastHit2D;
using platform::SceneObject;
using platform::SphereCollider;
using platform::Vec2;
using platform::Vec3;
namespace Physics = platform::Physics;
namespace Physics2D = platform::Physics2D;

using Answers = std::vector<std::string>;

struct Ray3 {
    Vec3 origin, direction;
    float length;
    LayerMask mask;
};
struct Sphere3 {
    Vec3 center;
    float radius;
    LayerMask mask;
};
struct Ray2 {
    Vec2 origin, direction;
    float length;
};
struct Box2 {
    Vec2 center, size;
};

class OracleTest : public enginetest::EngineFixture {
protected:
    OracleTest() { platform::RegisterPhysicsComponents(); }

    SceneObject& Place(const std::string& name, Vec3 position) {
        SceneObject& o = scene().CreateObject(name);
        o.SetPosition(position);
        return o;
    }

    // Puts both kinds of ray query in one string: the full list in returned order, then a bar and
    // the nearest hit. Comparing two such strings checks names, order and distances at once.
    // std::to_string keeps six decimals, so differences far smaller than that mostly go unnoticed.
    // A ray that hits nothing gives an empty string.
    std::string Line(const Ray3& r) {
        std::string line;
        for (const RaycastHit& h : Physics::RaycastAll(r.origin, r.direction, r.length, r.mask))
            line += h.object->name + "@" + std::to_string(h.distance) + " ";
        RaycastHit nearest;
        if (Physics::Raycast(r.origin, r.direction, nearest, r.length, r.mask))
            line += "| " + nearest.object->name + "@" + std::to_string(nearest.distance);
        return line;
    }
    std::string Line(const Sphere3& s) {
        std::string line;
        for (const Collider* c : Physics::OverlapSphere(s.center, s.radius, s.mask))
            line += c->Object().name + " ";
        if (Physics::CheckSphere(s.center, s.radius, s.mask)) line += "| yes";
        return line;
    }
    std::string Line(const Ray2& r) {
        std::string line;
        for (const RaycastHit2D& h : Physics2D::RaycastAll(r.origin, r.direction, r.length))
            line += h.object->name + "@" + std::to_string(h.distance) + " ";
        if (RaycastHit2D nearest = Physics2D::Raycast(r.origin, r.direction, r.length))
            line += "| " + nearest.object->name + "@" + std::to_string(nearest.distance);
        return line;
    }
    // OverlapBox gives one collider, so the answer is its name alone; a null result becomes the
    // empty string that counts as no hit.
    std::string Line(const Box2& b) {
        const platform::Collider2D* c = Physics2D::OverlapBox(b.center, b.size);
        return c ? c->Object().name : "";
    }

    template <class... Queries>
    Answers Ask(const Queries&... queries) {
        Answers out;
        // Overload resolution picks the Line for each list's element type. The comma fold runs the
        // lists left to right, so position i in the result stands for the same query in each pass;
        // the comparison by index depends on that.
        auto each = [&](const auto& list) {
            for (const auto& q : list) out.push_back(Line(q));
        };
        (each(queries), ...);
        return out;
    }

    // Answers at a cell so large that everything sits in one, then at each of `cells`.
    template <class... Queries>
    void ExpectSameAtEveryCellSize(std::initializer_list<float> cells, const Queries&... queries) {
        engine.Physics().SetCellSize(1000);
        // Taken anew on each call, so a test may move objects and call again: the reference then
        // describes the moved scene.
        const Answers reference = Ask(queries...);
        std::size_t nonEmpty = 0;
        for (const std::string& line : reference) nonEmpty += !line.empty();
        // Two empty answers compare equal, so a scene that the queries miss would pass without
        // testing anything. With the 252 queries of the random test the integer division gives 84,
        // so at least 85 must hit.
        EXPECT_GT(nonEmpty, reference.size() / 3);  // the fixture must hit things
        for (float cell : cells) {
            SCOPED_TRACE("cell size " + std::to_string(cell));
            // The size changes while the colliders are already in the world, so this also tests
            // that existing ones are found under the new grid. The last size stays set when the
            // method returns.
            engine.Physics().SetCellSize(cell);
            const Answers answers = Ask(queries...);
            ASSERT_EQ(answers.size(), reference.size());
            int shown = 0;
            // Stops after five differences for each cell size, since one broken size could
            // otherwise print thousands of lines.
            for (std::size_t i = 0; i < answers.size() && shown < 5; ++i)
                if (answers[i] != reference[i]) {
                    ADD_FAILURE() << "query " << i << ": got \"" << answers[i]
                                  << "\", one cell gives \"" << reference[i] << "\"";
                    ++shown;
                }
        }
    }
};

// Colliders of every kind, turned and scaled, some spanning many cells; again after some of
// them moved.
TEST_F(OracleTest, RandomScenesDoNotDependOnTheCellSize) {
    // The fixed seed makes each run with the same standard library repeat the same scene. Numbers
    // are drawn inside brace lists, which evaluate left to right, so their order is fixed too;
    // adding or moving a draw changes the values after it.
    std::mt19937 rng(12345);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto randomPoint = [&] { return Vec3{uniform(-12, 12), uniform(-3, 3), uniform(-12, 12)}; };
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 300; ++i) {
        SceneObject& o = Place("C" + std::to_string(i), randomPoint());
        o.SetEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
        o.SetLocalScale({uniform(0.3f, 2), uniform(0.3f, 2), uniform(0.3f, 2)});
        // The layer equals the collider kind, so a mask made with LayerMask::Only(k) also singles
        // out one kind, for example 1 for the spheres.
        o.layer = i % 4;
        switch (i % 4) {
            case 0:
                o.AddComponent<BoxCollider>()->SetSize(
                    {uniform(0.1f, 2), uniform(0.1f, 2), uniform(0.1f, 2)});
                break;
            case 1:
                o.AddComponent<SphereCollider>()->SetRadius(uniform(0.05f, 1));
                break;
            case 2: {
                auto* c = o.AddComponent<CapsuleCollider>();
                c->SetRadius(uniform(0.05f, 0.6f));
                c->SetHeight(uniform(0.2f, 4));
                // i is 2, 6, 10 and so on here, which gives directions 2, 0, 1 in turn, so all
                // three axes occur.
                c->SetDirection(i % 3);
                break;
            }
            default:
                o.AddComponent<BoxCollider>()->SetSize({uniform(3, 9), 0.2f, uniform(3, 9)});
        }
        objects.push_back(&o);
    }
    std::vector<Ray3> rays;
    std::vector<Sphere3> spheres;
    for (int i = 0; i < 150; ++i)
        rays.push_back({randomPoint(),
                        {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)},
                        i % 3 == 0 ? Physics::kInfinity : uniform(0.5f, 30),
                        i % 5 == 0 ? LayerMask::Only(i % 4) : LayerMask::All()});
    // Two rays along an axis, which random directions hardly ever produce: two of the three
    // direction components are exactly zero.
    rays.push_back({{0.5f, 20, 0.5f}, {0, -1, 0}, Physics::kInfinity, {}});
    rays.push_back({{-30, 0, 0}, {1, 0, 0}, Physics::kInfinity, {}});
    // The spheres reuse the origins and masks of the first 100 rays, so this count must not exceed
    // the number of rays. Radii run from 0 to 2.4, and radius 0 asks about a single point.
    for (int i = 0; i < 100; ++i)
        spheres.push_back(
            {rays[std::size_t(i)].origin, float(i % 7) * 0.4f, rays[std::size_t(i)].mask});

    ExpectSameAtEveryCellSize({0.25f, 1.0f, 3.0f}, rays, spheres);
    // A step of 3 visits indices 0, 3, 6, 9, whose kinds are 0, 3, 2 and 1, so each kind is among
    // the 100 objects that move.
    for (std::size_t i = 0; i < objects.size(); i += 3) {
        objects[i]->SetPosition(randomPoint());
        objects[i]->SetEulerAngles({uniform(0, 360), uniform(0, 360), 0});
    }
    ExpectSameAtEveryCellSize({0.25f, 1.0f, 3.0f}, rays, spheres);
}

// Cell sizes whose borders fall on the tiles' faces (1, 1/3, 0.2 and 3 put a border at 0.5
// or 1.5) and sizes whose borders do not.
const std::initializer_list<float> kBorderCells = {1.0f, 1.0f / 3, 0.2f, 0.5f, 0.7f, 2.0f, 3.0f};

// Coordinates on faces (half-integers), on centres (integers) and just off a face.
const float kLattice[] = {-1.5f, -0.5f, 0, 0.5f, 1, 1.5f, 2.5f, 3.5f};

// A 5 x 5 board: unit tiles on whole coordinates where (i + j) % 3 != 0, a thin cell plate
// under every place (top face at y = -0.5), unit spheres above some tiles and a capsule lying
// along X; every face, edge and touching point is on a half-integer.
TEST_F(OracleTest, BorderAlignedBoardGivesTheSameHitsAtEveryCellSize) {
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const std::string at = std::to_string(i) + "," + std::to_string(j);
            Place("Plate" + at, {float(i), -0.55f, float(j)})
                .AddComponent<BoxCollider>()
                ->SetSize({1, 0.1f, 1});
            if ((i + j) % 3 != 0)
                Place("Tile" + at, {float(i), 0, float(j)}).AddComponent<BoxCollider>();
            // True only for i * j equal to 1 or 9, so there are two balls: one resting on the tile
            // at 1,1 and one over the gap at 3,3.
            if ((i * j) % 4 == 1)
                Place("Ball" + at, {float(i), 1, float(j)}).AddComponent<SphereCollider>();
        }
    auto* capsule = Place("Pill", {2, 2, 2}).AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    capsule->SetHeight(3);
    SceneObject& layered = Place("Layered", {5, 0, 2});
    layered.layer = 3;
    layered.AddComponent<BoxCollider>();

    const Vec3 directions[] = {{1, 0, 0},  {-1, 0, 0},  {0, 1, 0},  {0, -1, 0},
                               {0, 0, 1},  {0, 0, -1},  {1, 1, 0},  {1, 0, 1},
                               {0, -1, 1}, {1, -1, -1}, {-1, 1, 1}, {1, 0.5f, 0}};
    std::vector<Ray3> rays;
    std::vector<Sphere3> spheres;
    int n = 0;
    for (float x : kLattice)
        for (float y : {-0.5f, 0.0f, 0.5f, 1.5f})
            for (float z : kLattice) {
                for (const Vec3& d : directions) {
                    ++n;
                    // n counts rays across the whole test. Twelve directions are a multiple of
                    // four, so each direction keeps one length: {1, 0, 0} is cast with 2 and {0,
                    // -1, 0} with 1.5. Adding a direction changes this pairing.
                    const float length = n % 4 == 0 ? 1.5f : n % 4 == 1 ? 2 : Physics::kInfinity;
                    rays.push_back(
                        {{x, y, z}, d, length, n % 9 == 0 ? LayerMask::Only(3) : LayerMask::All()});
                }
                for (float r : {0.0f, 0.25f, 0.5f}) spheres.push_back({{x, y, z}, r, {}});
            }
    ExpectSameAtEveryCellSize(kBorderCells, rays, spheres);
}

// The same in the plane: unit boxes and circles on whole coordinates.
TEST_F(OracleTest, BorderAlignedGrid2DGivesTheSameHitsAtEveryCellSize) {
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const std::string at = std::to_string(i) + "," + std::to_string(j);
            SceneObject& o = Place("B" + at, {float(i), float(j), 0});
            // Where the sum is divisible by 3 the object gets no collider, which leaves holes in
            // the grid.
            if ((i + j) % 3 == 1)
                o.AddComponent<CircleCollider2D>();  // radius 0.5
            else if ((i + j) % 3 == 2)
                o.AddComponent<BoxCollider2D>();
        }
    const Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {2, 1}};
    std::vector<Ray2> rays;
    std::vector<Box2> boxes;
    int n = 0;
    for (float x : kLattice)
        for (float y : kLattice) {
            for (const Vec2& d : directions) {
                ++n;
                // Eight directions and a period of three share no factor, so each direction is
                // cast both short and unlimited.
                rays.push_back({{x, y}, d, n % 3 == 0 ? 1.5f : Physics2D::kInfinity});
            }
            // Zero extents shrink the query to a point, {0, 0}, or to a horizontal segment, {2,
            // 0}.
            for (Vec2 size : {Vec2{0, 0}, Vec2{1, 1}, Vec2{0.015f, 0.015f}, Vec2{2, 0}})
                boxes.push_back({{x, y}, size});
        }
    ExpectSameAtEveryCellSize(kBorderCells, rays, boxes);
}

}  // namespace
