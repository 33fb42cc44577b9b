/*
 * Checks ray and box queries of the 2D physics against small scenes whose answers can be worked
 * out by hand. The fixture registers the physics components before a test body runs, and its
 * helpers place objects on the z = 0 plane, add a collider and turn query results into names. A
 * test then builds its scene, queries through the free functions of Physics2D and compares names,
 * distances or log lines. The scene and the log are shared by all steps of one test, so
 * table-driven cases that reuse a spot must switch off what they placed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using platform::BoxCollider2D;
using platform::CircleCollider2D;
using platform::Collider2D;
using platform::LayerMask;
using platform::RaycastHit2D;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
namespace Physics2D = platform::Physics2D;

using Names = std::vector<std::string>;

class Physics2DTest : public enginetest::EngineFixture {
protected:
    Physics2DTest() { platform::RegisterPhysicsComponents(); }

    // The position is set in world space after the parent is attached, so a child lands at the
    // given point wherever its parent stands.
    SceneObject& Place(const std::string& name, Vec2 position, SceneObject* parent = nullptr) {
        SceneObject& o = scene().CreateObject(name, parent);
        o.SetPosition({position.x, position.y, 0});
        return o;
    }
    BoxCollider2D& Box(const std::string& name, Vec2 position, Vec2 size = {1, 1}) {
        auto* c = Place(name, position).AddComponent<BoxCollider2D>();
        c->SetSize(size);
        return *c;
    }
    CircleCollider2D& Circle(const std::string& name, Vec2 position, float radius) {
        auto* c = Place(name, position).AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        return *c;
    }
    // Keeps the order of the hits, so comparing with a list of names checks the sorting as well as
    // which colliders were found.
    Names RayNames(Vec2 origin, Vec2 direction, float length = Physics2D::kInfinity,
                   LayerMask mask = {}) {
        Names n;
        for (const RaycastHit2D& h : Physics2D::RaycastAll(origin, direction, length, mask))
            n.push_back(h.object->name);
        return n;
    }
    // A null result becomes "none", which lets a table list a miss as a plain expected string.
    static std::string NameOf(const Collider2D* c) { return c ? c->Object().name : "none"; }
};

TEST_F(Physics2DTest, RaycastAllThroughARowComesInDistanceOrder) {
    // Created out of order, so creation order cannot pass for distance order.
    for (int i : {5, 2, 7, 0, 3, 6, 1, 4}) Box("B" + std::to_string(i), {float(i) * 2 + 2, 0});
    // Box i has its centre at 2i + 2 and half a unit of width on each side, so its near face is at
    // 2i + 1.5: B0 at 1.5, B7 at 15.5.
    std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 8u);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i].object->name, "B" + std::to_string(i));
        EXPECT_NEAR(hits[i].distance, float(i) * 2 + 1.5f, 1e-5f);
        EXPECT_NEAR(hits[i].point.x, float(i) * 2 + 1.5f, 1e-5f);
        EXPECT_NEAR(hits[i].normal.x, -1, 1e-6f);
    }
    // The near face of B2 is at exactly 5.5, so this also fixes that a hit at the maximum length
    // still counts.
    EXPECT_EQ(RayNames({0, 0}, {1, 0}, 5.5f), (Names{"B0", "B1", "B2"}));
    // Going back from 17, B7 is met after 0.5 and B6 after 2.5; B5 would need 4.5, beyond the
    // length of 4.
    EXPECT_EQ(RayNames({17, 0}, {-1, 0}, 4), (Names{"B7", "B6"}));
    EXPECT_EQ(RayNames({0, 0.6f}, {1, 0}), Names{});
    // The origin lies in the gap between B3, which ends at 8.5, and B4, which starts at 9.5.
    RaycastHit2D nearest = Physics2D::Raycast({9, 0}, {1, 0});
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest.object->name, "B4");
    EXPECT_NEAR(nearest.distance, 0.5f, 1e-5f);
}

TEST_F(Physics2DTest, ARayStartingInsideReportsThatColliderAtZero) {
    Box("Box", {0, 0});
    Circle("Ring", {3, 0}, 1);
    // A ray that starts within a shape has no entry face, so the hit carries the origin as its
    // point and the reversed direction as its normal. The 3D rays differ: they skip such a
    // collider.
    RaycastHit2D hit = Physics2D::Raycast({0.2f, 0.1f}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object->name, "Box");
    EXPECT_EQ(hit.distance, 0);
    EXPECT_NEAR(hit.point.x, 0.2f, 1e-6f);
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-6f);
    EXPECT_NEAR(hit.normal.y, -1, 1e-6f);
    EXPECT_EQ(RayNames({0.2f, 0}, {1, 0}), (Names{"Box", "Ring"}));
    // The ring spans x from 2 to 4, so 3.5 is inside it. The enclosing collider is the nearest hit
    // at distance 0, and the box, 3 units further on, still follows in the full list.
    hit = Physics2D::Raycast({3.5f, 0}, {-1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object->name, "Ring");
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(RayNames({3.5f, 0}, {-1, 0}), (Names{"Ring", "Box"}));
}

TEST_F(Physics2DTest, ShapesFollowTheObjectsPlaneTransform) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> build;
        Vec2 origin, direction;
        float distance;
    };
    // The distances rest on the default shapes, a 1 by 1 box and a circle of radius 0.5. The
    // turned box reaches sqrt(0.5), about 0.707, towards the ray, giving 4.293; the circle scaled
    // by 3 has radius 1.5, giving 5 - 1.5 = 3.5.
    const Case cases[] = {
        {"box turned 45 about Z shows its corner",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider2D>();
             o.SetEulerAngles({0, 0, 45});
         },
         {-5, 0},
         {1, 0},
         5 - std::sqrt(0.5f)},
        {"box stretched by x scale",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider2D>();
             o.SetLocalScale({2, 1, 1});
         },
         {-5, 0},
         {1, 0},
         4},
        {"offset turned and scaled with the object",
         [](SceneObject& o) {
             // The scale of 2 also doubles the box, so with its centre at (0, 2) its top is at y =
             // 3, and a ray from y = 10 travels 7.
             o.AddComponent<BoxCollider2D>()->SetOffset({1, 0});
             o.SetLocalScale({2, 2, 1});
             o.SetEulerAngles({0, 0, 90});  // offset (1, 0) * 2 lands at (0, 2)
         },
         {0, 10},
         {0, -1},
         7},
        {"circle grows with the larger of x and y scale",
         [](SceneObject& o) {
             o.AddComponent<CircleCollider2D>();
             o.SetLocalScale({1, 3, 1});
         },
         {-5, 0},
         {1, 0},
         3.5f},
        {"circle offset",
         [](SceneObject& o) {
             o.AddComponent<CircleCollider2D>()->SetOffset({0, 2});
         },
         {-5, 2},
         {1, 0},
         4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = Place(c.name, {0, 0});
        c.build(o);
        RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.object, &o);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // All cases stand at the origin, so a shape left active could be hit in place of the next
        // one.
        o.SetActive(false);
    }
}

// Below moved, turned and scaled parents the shape is read from one walk up the hierarchy;
// it must equal, bit for bit, the shape made from the object's own world accessors.
TEST_F(Physics2DTest, ShapesBelowParentsMatchTheObjectsWorldPlacement) {
    SceneObject& top = Place("Top", {3, -2});
    top.SetEulerAngles({0, 0, 30});
    top.SetLocalScale({2, 0.5f, 1});
    SceneObject& middle = Place("Middle", {1, 1}, &top);
    middle.SetLocalEulerAngles({20, 0, -75});  // tilted: turns no longer commute
    middle.SetLocalScale({1.5f, 3, 1});
    struct Case {
        const char* name;
        SceneObject* parent;
        Vec3 euler, scale;
    };
    const Case cases[] = {
        {"under one parent, unturned", &top, {}, {1, 1, 1}},
        {"under two, turned and stretched", &middle, {0, 35, 12}, {0.7f, 1.3f, 1}},
        {"under two, mirrored", &middle, {0, 0, 200}, {-1, 2, 1}},
        {"at the root, unturned", nullptr, {}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Place fixes the world position first; the turn and scale set afterwards are local and
        // combine with those of the parents.
        SceneObject& o = Place(c.name, {0.25f, -0.5f}, c.parent);
        o.SetLocalEulerAngles(c.euler);
        o.SetLocalScale(c.scale);
        auto* box = o.AddComponent<BoxCollider2D>();
        box->SetSize({1.2f, 0.8f});
        box->SetOffset({0.3f, -0.1f});
        platform::ColliderShape2D shape;
        ASSERT_TRUE(box->WorldShape(shape));

        const Vec3 p = o.Position(), s = o.LossyScale();
        const Vec3 right = o.Rotation() * Vec3::Right();
        // A tilted object has a right vector that leaves the plane. Its x and y part is scaled
        // back to length 1, and if almost nothing is left, the X axis stands in to avoid a
        // division by zero.
        const float len = std::sqrt(right.x * right.x + right.y * right.y);
        const Vec2 ax = len > 1e-6f ? Vec2{right.x / len, right.y / len} : Vec2{1, 0};
        const Vec2 ay{-ax.y, ax.x};
        // The offset takes the signed scale, so mirroring moves the centre to the other side,
        // while the half size below uses absolute values and stays positive.
        const Vec2 center = Vec2{p.x, p.y} + ax * (0.3f * s.x) + ay * (-0.1f * s.y);
        // These are exact comparisons of floats. Reordering the arithmetic, here or in the
        // collider, can change the last bit and fail the test.
        EXPECT_EQ(shape.center, center);
        EXPECT_EQ(shape.axisX, ax);
        EXPECT_EQ(shape.axisY, ay);
        EXPECT_EQ(shape.half, (Vec2{std::fabs(1.2f * s.x) * 0.5f, std::fabs(0.8f * s.y) * 0.5f}));
    }
}

TEST_F(Physics2DTest, OverlapBoxReturnsTheFirstInCreationOrder) {
    // The object Late is made first but gets its collider second. Expecting Early where both
    // overlap shows that the order of the colliders decides, not that of the objects.
    SceneObject& late = Place("Late", {0, 0});
    SceneObject& early = Place("Early", {0.6f, 0});
    early.AddComponent<BoxCollider2D>();
    late.AddComponent<CircleCollider2D>();
    Box("Edge", {5, 0});
    Box("Layered", {10, 0}).Object().layer = 4;
    struct Case {
        const char* name;
        Vec2 center, size;
        LayerMask mask;
        std::string expected;
    };
    // Edge spans x from 4.5 to 5.5. A unit query at 6 starts at 5.5 and touches it, which counts
    // as overlap; at 6.01 it starts at 5.51 and misses.
    const Case cases[] = {
        {"both overlap", {0.3f, 0}, {0.015f, 0.015f}, {}, "Early"},
        {"only the circle", {-0.3f, 0}, {0.015f, 0.015f}, {}, "Late"},
        {"face touched", {6, 0}, {1, 1}, {}, "Edge"},
        {"face missed", {6.01f, 0}, {1, 1}, {}, "none"},
        {"box inside the query", {5, 0}, {10, 10}, LayerMask::Only(0), "Early"},
        {"layer kept", {10, 0}, {0.1f, 0.1f}, LayerMask::Only(4), "Layered"},
        {"layer filtered", {10, 0}, {0.1f, 0.1f}, LayerMask::Only(0), "none"},
        {"nothing there", {0, 7}, {1, 1}, {}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameOf(Physics2D::OverlapBox(c.center, c.size, c.mask)), c.expected);
    }
}

TEST_F(Physics2DTest, DisabledInactiveAndMovedCollidersAreSeenAsTheyAreNow) {
    SceneObject& parent = Place("Parent", {0, 0});
    SceneObject& child = Place("Child", {2, 0}, &parent);
    CircleCollider2D* circle = child.AddComponent<CircleCollider2D>();
    EXPECT_EQ(NameOf(Physics2D::OverlapBox({2, 0}, {0.1f, 0.1f})), "Child");
    circle->SetEnabled(false);
    EXPECT_EQ(NameOf(Physics2D::OverlapBox({2, 0}, {0.1f, 0.1f})), "none");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    circle->SetEnabled(true);
    // The circle itself stays enabled here; an inactive parent is enough to take it out of the
    // queries.
    parent.SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    parent.SetActive(true);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));

    parent.SetPosition({0, 5, 0});
    EXPECT_EQ(NameOf(Physics2D::OverlapBox({2, 0}, {0.1f, 0.1f})), "none");
    EXPECT_EQ(NameOf(Physics2D::OverlapBox({2, 5}, {0.1f, 0.1f})), "Child");
    // Depth does not matter to the 2D world.
    parent.SetPosition({0, 5, -40});
    EXPECT_EQ(NameOf(Physics2D::OverlapBox({2, 5}, {0.1f, 0.1f})), "Child");
}

// Both colliders lie on the same line, so each ray would report two hits if the worlds were mixed.
TEST_F(Physics2DTest, TwoDimensionalAndThreeDimensionalWorldsAreSeparate) {
    Box("Flat", {3, 0});
    SceneObject& solid = Place("Solid", {6, 0});
    solid.AddComponent<platform::BoxCollider>();
    EXPECT_EQ(RayNames({0, 0}, {1, 0}), (Names{"Flat"}));
    EXPECT_EQ(platform::Physics::RaycastAll({0, 0, 0}, {1, 0, 0}).size(), 1u);
}

TEST_F(Physics2DTest, BadArgumentsLogOneLineAndFindNothing) {
    // The box covers the origin, so the ray with the bad length and the overlap with the negative
    // size come back empty because they are refused, not because nothing is there.
    Box("Box", {0, 0});
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {0, 0}));
    EXPECT_TRUE(Physics2D::RaycastAll({-5, 0}, {1, 0}, NAN).empty());
    EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {-1, 1}), nullptr);
    // Three refused calls and three lines in total: each call logs once, and nothing else is
    // logged.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Count("Physics2D.Raycast: the direction is zero"), 1);
    EXPECT_EQ(log.Count("Physics2D.RaycastAll: the maximum distance"), 1);
    EXPECT_EQ(log.Count("Physics2D.OverlapBox:"), 1);
}

}  // namespace
