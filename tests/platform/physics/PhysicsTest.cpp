/*
 * Checks the 3D physics queries and the bookkeeping that keeps collider shapes in step with the
 * scene. Helpers place objects with box, sphere or capsule colliders and reduce results to lists
 * of names, whose order is part of what is compared. The first tests cover rays, sphere overlaps,
 * layer masks and the effect of rotation and scale; later ones change the hierarchy between
 * queries and look at which moves reach the world and how often a shape is rebuilt. The last ones
 * cover refused arguments, registered fields and copying. Most expected numbers follow from unit
 * boxes and radii of 0.5.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/core/ClassRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::Collider;
using platform::LayerMask;
using platform::Quat;
using platform::RaycastHit;
using platform::SceneObject;
using platform::SphereCollider;
using platform::Vec3;
namespace Physics = platform::Physics;

using Names = std::vector<std::string>;

class PhysicsTest : public enginetest::EngineFixture {
protected:
    PhysicsTest() { platform::RegisterPhysicsComponents(); }

    // The position is a world position even with a parent: Grandchild, placed at x = 3 under a
    // child at x = 2, ends up with a local offset of 1.
    SceneObject& Place(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = scene().CreateObject(name, parent);
        o.SetPosition(position);
        return o;
    }
    BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size = Vec3::One()) {
        auto* c = Place(name, position).AddComponent<BoxCollider>();
        c->SetSize(size);
        return *c;
    }
    SphereCollider& Sphere(const std::string& name, Vec3 position, float radius) {
        auto* c = Place(name, position).AddComponent<SphereCollider>();
        c->SetRadius(radius);
        return *c;
    }
    // The height is the full length with both round ends, so radius 0.5 and height 3 leave a
    // straight part of 2. Direction 0 lies along X and 1 along Y.
    CapsuleCollider& Capsule(const std::string& name, Vec3 position, float radius, float height,
                             int direction) {
        auto* c = Place(name, position).AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(direction);
        return *c;
    }

    // Duplicates and order are kept, so a collider reported twice or out of turn fails the
    // comparison.
    static Names HitNames(const std::vector<RaycastHit>& hits) {
        Names n;
        for (const RaycastHit& h : hits) n.push_back(h.object->name);
        return n;
    }
    static Names ColliderNames(const std::vector<Collider*>& colliders) {
        Names n;
        for (const Collider* c : colliders) n.push_back(c->Object().name);
        return n;
    }
    // With no length given the ray is unlimited; the default mask lets through the layers the
    // tests use.
    Names RayNames(Vec3 origin, Vec3 direction, float length = Physics::kInfinity,
                   LayerMask mask = {}) {
        return HitNames(Physics::RaycastAll(origin, direction, length, mask));
    }
    Names SphereNames(Vec3 center, float radius, LayerMask mask = {}) {
        return ColliderNames(Physics::OverlapSphere(center, radius, mask));
    }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PhysicsTest, RaycastAllOrdersByDistanceAndSkipsTheColliderAroundTheOrigin) {
    Box("Start", {0, 0, 0});
    Sphere("Far", {8, 0, 0}, 0.5f);  // created before the nearer ones
    Box("Near", {3, 0, 0});
    Capsule("Mid", {5.5f, 0, 0}, 0.5f, 2, 0);  // along X: 4.5 .. 6.5

    // The direction has length 2, yet the expected distances are in world units: 2.5 to the first
    // box, not 1.25. The direction must therefore be normalized before measuring.
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {2, 0, 0}, 20);
    ASSERT_EQ(HitNames(hits), (Names{"Near", "Mid", "Far"}));
    // Near starts at 3 - 0.5, Mid at 5.5 - 1 because it lies along the ray with half its height,
    // and Far at 8 - 0.5.
    const float distances[] = {2.5f, 4.5f, 7.5f};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(hits[i].object->name);
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-5f);
        ExpectNear(hits[i].point, {distances[i], 0, 0});
        ExpectNear(hits[i].normal, {-1, 0, 0});
        EXPECT_EQ(&hits[i].collider->Object(), hits[i].object);
    }
    // Mid begins at exactly 4.5, so a limit of 4.5 includes it and 4.4 leaves it out.
    EXPECT_EQ(RayNames({0, 0, 0}, {1, 0, 0}, 4.5f), (Names{"Near", "Mid"}));
    EXPECT_EQ(RayNames({0, 0, 0}, {1, 0, 0}, 4.4f), (Names{"Near"}));
    // From the far side the start box is in the way like any other.
    EXPECT_EQ(RayNames({10, 0, 0}, {-1, 0, 0}), (Names{"Far", "Mid", "Near", "Start"}));
}

TEST_F(PhysicsTest, EveryShapeAroundTheOriginIsSkippedButTheOnesBeyondAreNot) {
    struct Case {
        const char* name;
        Vec3 origin;
    };
    Box("Box", {0, 0, 0});
    Sphere("Sphere", {0, 0, 3}, 0.6f);
    // Its straight part runs from x = -1 to 1. The case point (1.1, 0, 6.2) is about 0.22 from the
    // end of that part, less than the radius of 0.5, so it is inside the rounded end.
    Capsule("Capsule", {0, 0, 6}, 0.5f, 3, 0);
    Box("Rotated", {0, 0, 9}).Object().SetEulerAngles({30, 45, 10});
    const Case cases[] = {{"Box", {0.2f, 0.1f, 0}},
                          {"Sphere", {0.3f, 0, 3.2f}},
                          {"Capsule", {1.1f, 0, 6.2f}},  // in the side, away from the axis
                          {"Rotated", {0.1f, 0.1f, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Names all = RayNames(c.origin, {0, 0, 1});
        // Looking both ways matters: a ray that merely ignored the entry face could still report
        // the face through which it leaves.
        EXPECT_TRUE(std::find(all.begin(), all.end(), c.name) == all.end());
        Names back = RayNames(c.origin, {0, 0, -1});
        EXPECT_TRUE(std::find(back.begin(), back.end(), c.name) == back.end());
    }
    EXPECT_EQ(RayNames({0.2f, 0.1f, 0}, {0, 0, 1}), (Names{"Sphere", "Capsule", "Rotated"}));
    RaycastHit hit;
    // The single-hit query follows the same skipping rule. This origin is inside Sphere, so the
    // nearest hit is the capsule beyond it.
    ASSERT_TRUE(Physics::Raycast({0.3f, 0, 3.2f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name, "Capsule");
}

TEST_F(PhysicsTest, EqualDistancesComeInColliderCreationOrder) {
    // The objects are created in the opposite order to their colliders, so the tie can only come
    // out as Early first if collider creation decides it.
    SceneObject& late = Place("Late", {3, 0, 0});
    SceneObject& early = Place("Early", {3, 0, 0});
    early.AddComponent<BoxCollider>();
    late.AddComponent<BoxCollider>();
    EXPECT_EQ(RayNames({0, 0, 0}, {1, 0, 0}), (Names{"Early", "Late"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object->name, "Early");
}

TEST_F(PhysicsTest, RaycastFindsTheNearestWithinTheDistance) {
    Sphere("Ball", {0, 0, 0}, 0.5f);
    Box("Behind", {0, 0, 3});
    RaycastHit hit;
    // At height 0.3 a ball of radius 0.5 is cut at z = -sqrt(0.25 - 0.09) = -0.4, so the ray from
    // -5 travels 4.6. The normal is the hit point divided by the radius: (0, 0.3, -0.4) / 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 0.3f, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name, "Ball");
    EXPECT_NEAR(hit.distance, 4.6f, 1e-5f);
    ExpectNear(hit.point, {0, 0.3f, -0.4f});
    ExpectNear(hit.normal, {0, 0.6f, -0.8f});
    EXPECT_FALSE(Physics::Raycast({0, 0.3f, -5}, {0, 0, 1}, 4.5f));
    EXPECT_TRUE(Physics::Raycast({0, 0.3f, -5}, {0, 0, 1}, 4.6f));
    // Missing the ball finds the box behind it.
    ASSERT_TRUE(Physics::Raycast({0.45f, 0.45f, -5}, {0, 0, 1}, hit));
    // The ray passes 0.636 from the ball's centre, outside its radius, but 0.45 is still within
    // the box's half size of 0.5. The box face at z = 2.5 gives 7.5.
    EXPECT_EQ(hit.object->name, "Behind");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);
    // The hit still holds Behind from the query before. A miss must clear it, or a caller could
    // read a stale collider.
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, nullptr);
}

TEST_F(PhysicsTest, OverlapSphereCountsTouchingAndListsInCreationOrder) {
    struct Case {
        const char* name;
        Vec3 center;
        float radius;
        bool overlaps;
    };
    Box("Box", {0, 0, 0});
    Sphere("Ball", {0, 0, 10}, 0.5f);
    Capsule("Pill", {0, 0, 20}, 0.5f, 3, 1);  // y from -1.5 to 1.5
    Box("Turned", {0, 0, 30}).Object().SetEulerAngles({0, 45, 0});
    // Half the diagonal of a unit square, about 0.707: how far a corner of the box turned by 45
    // degrees reaches along X.
    const float corner = std::sqrt(0.5f);
    // Each touching case has a near twin with a slightly smaller radius. For the ball, 11.25 - 10
    // = 1.25 equals 0.5 + 0.75 and touches, while 0.74 falls short. The capsule side is tested at
    // y = 0.9, just below the end of the straight part at y = 1, where the gap is 1 - 0.5 = 0.5.
    const Case cases[] = {
        {"face touched", {1, 0, 0}, 0.5f, true},
        {"face just missed", {1, 0, 0}, 0.49f, false},
        {"edge touched", {1, 1, 0}, std::sqrt(0.5f), true},
        {"edge missed", {1, 1, 0}, std::sqrt(0.5f) - 0.001f, false},
        {"sphere touched", {0, 0, 11.25f}, 0.75f, true},
        {"sphere missed", {0, 0, 11.25f}, 0.74f, false},
        {"capsule cap touched", {0, 2, 20}, 0.5f, true},
        {"capsule cap missed", {0, 2, 20}, 0.49f, false},
        {"capsule side touched", {1, 0.9f, 20}, 0.5f, true},
        {"capsule side missed", {1, 0.9f, 20}, 0.49f, false},
        {"turned corner touched", {corner + 0.5f, 0, 30}, 0.5f, true},
        {"turned corner missed", {corner + 0.5f, 0, 30}, 0.49f, false},
        {"inside", {0.1f, 0, 0}, 0.01f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shapes stand 10 apart, so a small sphere can reach one of them at most and the count
        // is 1 or 0.
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius).size(), c.overlaps ? 1u : 0u);
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), c.overlaps);
    }
    // Creation order, not distance.
    EXPECT_EQ(SphereNames({0, 0, 15}, 16), (Names{"Box", "Ball", "Pill", "Turned"}));
    // This sphere covers z from 15.4 to 34.6. The ball ends at 10.5 and is out of reach.
    EXPECT_EQ(SphereNames({0, 0, 25}, 9.6f), (Names{"Pill", "Turned"}));
}

TEST_F(PhysicsTest, LayerMasksFilterByTheObjectsLayer) {
    Box("Zero", {2, 0, 0});
    Box("Three", {4, 0, 0}).Object().layer = 3;
    Box("Five", {6, 0, 0}).Object().layer = 5;
    struct Case {
        const char* name;
        LayerMask mask;
        Names expected;
    };
    // The masks are bit sets with one bit per layer: 1u << 3 | 1u << 5 selects layers 3 and 5.
    const Case cases[] = {
        {"all", LayerMask::All(), {"Zero", "Three", "Five"}},
        {"only three", LayerMask::Only(3), {"Three"}},
        {"bits", LayerMask(1u << 3 | 1u << 5), {"Three", "Five"}},
        {"without zero", LayerMask::All().Without(0), {"Three", "Five"}},
        {"none", LayerMask::None(), {}},
        {"other layer", LayerMask::Only(7), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RayNames({0, 0, 0}, {1, 0, 0}, 100, c.mask), c.expected);
        // Centred on the middle box with radius 2, the sphere reaches into all three, so only the
        // mask can remove a name.
        EXPECT_EQ(SphereNames({4, 0, 0}, 2, c.mask), c.expected);
        EXPECT_EQ(Physics::CheckSphere({4, 0, 0}, 2, c.mask), !c.expected.empty());
        RaycastHit hit;
        // A filtered box must not block the ray either: with only layer 3 allowed, the hit is
        // Three although Zero stands in front of it.
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, c.mask), !c.expected.empty());
        // An empty list has no front element, and a miss leaves no object to take a name from.
        if (!c.expected.empty()) {
            EXPECT_EQ(hit.object->name, c.expected.front());
        }
    }
}

TEST_F(PhysicsTest, ShapesFollowRotationAndScale) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> build;
        Vec3 origin, direction;
        float distance;
    };
    // Each distance is the start distance minus the reach of the shape towards the ray. The long
    // box of depth 3 turned by 90 degrees reaches 1.5 along X, giving 3.5, but only 0.5 along Z,
    // giving 4.5.
    const Case cases[] = {
        {"long box turned 90 about Y, along X",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>()->SetSize({1, 1, 3});
             o.SetEulerAngles({0, 90, 0});
         },
         {-5, 0, 0},
         {1, 0, 0},
         3.5f},
        {"long box turned 90 about Y, along Z",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>()->SetSize({1, 1, 3});
             o.SetEulerAngles({0, 90, 0});
         },
         {0, 0, -5},
         {0, 0, 1},
         4.5f},
        {"box stretched by its scale",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>();
             o.SetLocalScale({2, 1, 1});
         },
         {-5, 0, 0},
         {1, 0, 0},
         4},
        {"box centre turned with the object",
         [](SceneObject& o) {
             // The centre offset of 2 turns to z = -2, so the near face is at -2.5 and the ray
             // from -10 travels 7.5.
             o.AddComponent<BoxCollider>()->SetCenter({2, 0, 0});
             o.SetEulerAngles({0, 90, 0});  // local +X points to world -Z
         },
         {0, 0, -10},
         {0, 0, 1},
         7.5f},
        {"sphere grows with the largest scale",
         [](SceneObject& o) {
             // The size of the scale counts, not its sign: -3 gives radius 0.5 * 3 = 1.5.
             o.AddComponent<SphereCollider>();
             o.SetLocalScale({1, -3, 1});
         },
         {-5, 0, 0},
         {1, 0, 0},
         3.5f},
        {"capsule along X",
         [](SceneObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->SetHeight(3);
             c->SetDirection(0);
         },
         {-5, 0, 0},
         {1, 0, 0},
         3.5f},
        {"capsule along Y turned onto X",
         [](SceneObject& o) {
             o.AddComponent<CapsuleCollider>()->SetHeight(3);
             o.SetEulerAngles({0, 0, 90});
         },
         {-5, 0, 0},
         {1, 0, 0},
         3.5f},
        {"capsule height scales along its axis",
         [](SceneObject& o) {
             // The default height of 2 doubles to 4, so the top is at y = 2 and the ray from y =
             // 10 travels 8.
             o.AddComponent<CapsuleCollider>();
             o.SetLocalScale({1, 2, 1});
         },
         {0, 10, 0},
         {0, -1, 0},
         8},
        {"capsule radius scales across its axis",
         [](SceneObject& o) {
             // The larger of the two scales across the axis sets the radius. The ray comes along
             // X, where the scale is 1, yet meets a radius of 0.5 * 3 = 1.5 taken from Z.
             o.AddComponent<CapsuleCollider>();
             o.SetLocalScale({1, 2, 3});
         },
         {-5, 0, 0},
         {1, 0, 0},
         3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = Place(c.name, {0, 0, 0});
        c.build(o);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
        EXPECT_EQ(hit.object, &o);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // All these rays strike their shape head-on, so the normal is the exact reverse of the
        // direction, also for the round shapes.
        ExpectNear(hit.normal, c.direction * -1.0f);
        // The cases share the origin, so the shape must leave the world before the next one is
        // placed.
        o.SetActive(false);
    }
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreInvisible) {
    SceneObject& parent = Place("Parent", {0, 0, 0});
    SceneObject& child = Place("Child", {3, 0, 0}, &parent);
    BoxCollider* box = child.AddComponent<BoxCollider>();
    // Asks by ray and by overlap, and expects both to agree, so a collider dropped from one kind
    // of query but not the other is caught.
    auto visible = [&] {
        const bool ray = Physics::Raycast({0, 0, 0}, {1, 0, 0});
        const bool sphere = Physics::CheckSphere({3, 0, 0}, 0.1f);
        EXPECT_EQ(ray, sphere);
        return ray && sphere;
    };
    EXPECT_TRUE(visible());
    box->SetEnabled(false);
    EXPECT_FALSE(visible());
    box->SetEnabled(true);
    EXPECT_TRUE(visible());
    parent.SetActive(false);
    EXPECT_FALSE(visible());
    // Changes while out of the world are picked up on the way back.
    child.SetLocalPosition({5, 0, 0});
    parent.SetActive(true);
    EXPECT_FALSE(Physics::CheckSphere({3, 0, 0}, 0.1f));
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.1f));
    scene().Destroy(child);
    // Destruction is checked after a frame has run; by then the collider must be gone from the
    // world's count as well as from the queries.
    Frames(1);
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 0.1f));
    EXPECT_EQ(engine.Physics().ColliderCount(), 0u);
}

TEST_F(PhysicsTest, MovingAnObjectOrItsParentMovesItsColliders) {
    SceneObject& parent = Place("Parent", {0, 0, 0});
    SceneObject& child = Place("Child", {2, 0, 0}, &parent);
    child.AddComponent<SphereCollider>();
    SceneObject& grandchild = Place("Grandchild", {3, 0, 0}, &child);
    grandchild.AddComponent<BoxCollider>();
    EXPECT_EQ(SphereNames({2, 0, 0}, 0.1f), (Names{"Child"}));

    child.SetPosition({0, 0, 4});  // the grandchild keeps its local offset: now at (1, 0, 4)
    EXPECT_EQ(SphereNames({2, 0, 0}, 0.1f), Names{});
    EXPECT_EQ(SphereNames({0, 0, 4}, 0.1f), (Names{"Child"}));
    EXPECT_EQ(SphereNames({1, 0, 4}, 0.1f), (Names{"Grandchild"}));

    // The local placements stay as they were, so both colliders shift by 10 in x: the child to
    // (10, 0, 4), the grandchild to (11, 0, 4).
    parent.SetPosition({10, 0, 0});
    EXPECT_EQ(SphereNames({10, 0, 4}, 0.1f), (Names{"Child"}));
    EXPECT_EQ(SphereNames({11, 0, 4}, 0.1f), (Names{"Grandchild"}));

    parent.SetEulerAngles({0, 90, 0});  // (0, 0, 4) local turns to (4, 0, 0)
    EXPECT_EQ(SphereNames({14, 0, 0}, 0.1f), (Names{"Child"}));
    // The grandchild is at (1, 0, 4) relative to the parent. The turn sends +Z to +X and +X to -Z,
    // which makes it (4, 0, -1), plus the parent's x of 10.
    EXPECT_EQ(SphereNames({14, 0, -1}, 0.1f), (Names{"Grandchild"}));

    // Doubling the parent scale doubles the offsets and the shapes: the child moves to x = 10 + 8
    // = 18, the grandchild to (18, 0, -2). Along Z the ray below meets the box at -3 and then the
    // sphere at -1.
    parent.SetLocalScale({2, 2, 2});
    EXPECT_EQ(SphereNames({18, 0, 0}, 0.1f), (Names{"Child"}));
    EXPECT_EQ(RayNames({18, 0, -10}, {0, 0, 1}), (Names{"Grandchild", "Child"}));

    // Reparenting under another object carries the world placement over unchanged.
    SceneObject& other = Place("Other", {-5, 0, 0});
    // The box keeps its world place at z = -2, and from here on follows the new parent only:
    // moving that by 50 takes it to z = 48.
    grandchild.SetParent(&other);
    other.SetPosition({-5, 0, 50});
    EXPECT_EQ(SphereNames({18, 0, -2}, 0.1f), Names{});
    EXPECT_EQ(SphereNames({18, 0, 48}, 0.1f), (Names{"Grandchild"}));

    // Shape setters take effect at once.
    child.GetComponent<SphereCollider>()->SetRadius(2);
    EXPECT_EQ(SphereNames({18, 0, 4}, 0.1f), (Names{"Child"}));  // 2 * scale 2 reaches it
}

TEST_F(PhysicsTest, OnlyMovesAboveCollidersReachTheWorldAndTheyStayRight) {
    SceneObject& root = Place("Root", {0, 0, 0});
    SceneObject& holder = Place("Holder", {1, 0, 0}, &root);
    SceneObject& box = Place("Box", {2, 0, 0}, &holder);
    auto* collider = box.AddComponent<BoxCollider>();
    SceneObject& plain = Place("Plain", {0, 0, 20});
    SceneObject& leaf = Place("Leaf", {0, 0, 21}, &plain);
    // What the world will refresh, read from the scene's list; handed back before a query.
    std::vector<SceneObject*> taken;
    // Taking the list empties it, so a call shows just the moves since the last one. The objects
    // are kept in taken because the world has not seen them yet.
    auto moved = [&] {
        Names names;
        for (SceneObject* o : scene().TakeMovedObjects()) {
            names.push_back(o->name);
            taken.push_back(o);
        }
        return names;
    };
    // Puts the taken objects back in the scene's queue before asking. Without this the query would
    // work with outdated shapes, since the peeking above removed the notices.
    auto at = [&](Vec3 p) {
        for (SceneObject* o : taken) scene().QueueMoved(*o);
        taken.clear();
        return SphereNames(p, 0.1f);
    };
    // Clears out the notices left by the setup, so that the next list holds only the moves made
    // below.
    moved();
    // Nothing below these holds a collider: their moves cost the world nothing.
    plain.SetPosition({0, 0, 30});
    leaf.SetLocalScale({2, 2, 2});
    EXPECT_EQ(moved(), Names{});
    root.SetPosition({0, 0, 5});
    holder.SetLocalScale({1, 1, 1});
    // Box moved along with Root, but is not listed itself. An entry stands for the whole subtree,
    // and the world has to find the colliders below it.
    EXPECT_EQ(moved(), (Names{"Root", "Holder"}));
    EXPECT_EQ(at({2, 0, 5}), (Names{"Box"}));

    // Reparented, the collider's count goes with it.
    box.SetParent(&leaf);
    EXPECT_EQ(moved(), (Names{"Box"}));
    // Box no longer hangs below Root, so moving Root must have stopped being reported.
    root.SetPosition({0, 0, -5});
    EXPECT_EQ(moved(), Names{});
    plain.SetPosition({0, 0, 40});
    EXPECT_EQ(moved(), (Names{"Plain"}));
    plain.SetPosition({0, 0, 50});
    EXPECT_EQ(at({2, 0, 5}), Names{});
    // Box kept its world z of 5 when it was reparented. Plain has since gone from 30 to 50, which
    // adds 20.
    EXPECT_EQ(at({2, 0, 25}), (Names{"Box"}));

    // Switched off, it is out of the world and its moves with it; back on, it is where its
    // object now stands, also when that moved while it was off.
    collider->SetEnabled(false);
    plain.SetPosition({0, 0, 60});
    EXPECT_EQ(moved(), Names{});
    collider->SetEnabled(true);
    // The move from 50 to 60 was never listed, so the position z = 35 can only come from switching
    // the collider on again.
    EXPECT_EQ(at({2, 0, 35}), (Names{"Box"}));
    // The same rule through the object instead of the component: Plain moves another 10 unseen,
    // and z = 45 is read on activation.
    box.SetActive(false);
    plain.SetPosition({0, 0, 70});
    EXPECT_EQ(moved(), Names{});
    box.SetActive(true);
    EXPECT_EQ(at({2, 0, 45}), (Names{"Box"}));

    // Destroyed, it leaves its ancestors' moves uncounted.
    scene().Destroy(box);
    Frames(1);
    // Drains whatever the destruction itself queued, so the last check sees only the move of
    // Plain.
    moved();
    plain.SetPosition({0, 0, 80});
    EXPECT_EQ(moved(), Names{});
}

// A box that counts how often the world builds its shape.
class CountedBox : public BoxCollider {
public:
    // Mutable because the counting happens in BuildShape, which is const.
    mutable int builds = 0;

protected:
    // Counts the call and then hands it to BoxCollider, so queries treat this box like an ordinary
    // one.
    bool BuildShape(platform::ColliderShape& out) const override {
        ++builds;
        return BoxCollider::BuildShape(out);
    }
};

TEST_F(PhysicsTest, AShapeIsBuiltOncePerChangeWhenTheWorldNeedsIt) {
    SceneObject& o = Place("Counted", {0, 0, 0});
    auto* box = o.AddComponent<CountedBox>();
    box->SetSize({2, 2, 2});
    o.SetPosition({3, 0, 0});
    EXPECT_EQ(SphereNames({3, 0, 0}, 0.1f), (Names{"Counted"}));
    // Adding the component, resizing it and moving the object have built nothing so far; the
    // single build comes from the first query.
    EXPECT_EQ(box->builds, 1);
    // The box spans x from 2 to 4, so this is a hit at another point. With nothing changed since,
    // the stored shape is used again.
    EXPECT_TRUE(Physics::CheckSphere({3.9f, 0, 0}, 0.1f));
    EXPECT_EQ(box->builds, 1);
    // Several changes between two queries: one build.
    o.SetPosition({6, 0, 0});
    box->SetCenter({0, 1, 0});
    box->SetSize({1, 1, 1});
    // The new centre offset puts the box at (6, 1, 0); finding it there shows that the one rebuild
    // took in all three changes.
    EXPECT_EQ(SphereNames({6, 1, 0}, 0.1f), (Names{"Counted"}));
    EXPECT_EQ(box->builds, 2);
    Frames(1);  // the contact step finds nothing changed
    EXPECT_EQ(box->builds, 2);
}

TEST_F(PhysicsTest, BadArgumentsLogOneLineAndFindNothing) {
    // The box stands where the refused calls look, so an empty answer comes from the bad argument
    // and not from an empty scene.
    Box("Box", {0, 0, 0});
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(Physics::RaycastAll({-5, 0, 0}, {1, 0, 0}, -1).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_FALSE(Physics::CheckSphere({NAN, 0, 0}, 1));
    // Four refused calls, four lines: together with the counts below, this rules out repeated or
    // extra messages.
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Count("Physics.Raycast: the direction is zero"), 1);
    EXPECT_EQ(log.Count("Physics.RaycastAll: the maximum distance is negative"), 1);
    EXPECT_EQ(log.Count("Physics.OverlapSphere: the radius is negative"), 1);
    EXPECT_EQ(log.Count("Physics.CheckSphere: the centre is not finite"), 1);
}

TEST_F(PhysicsTest, AuthoredFieldsAreRegisteredAndCopied) {
    auto fields = [](const char* cls) {
        Names names;
        const platform::ClassInfo* info = platform::ClassRegistry::Global().Find(cls);
        // The marker keeps an unknown class apart from a registered one without fields, which is
        // what the two rigid bodies are expected to be.
        if (!info) return Names{"unregistered"};
        for (const platform::FieldInfo* f : info->Fields()) names.push_back(f->name);
        return names;
    };
    // The lists are compared in order, with the inherited isTrigger first, so reordering a
    // registration fails here too.
    EXPECT_EQ(fields("BoxCollider"), (Names{"isTrigger", "center", "size"}));
    EXPECT_EQ(fields("SphereCollider"), (Names{"isTrigger", "center", "radius"}));
    EXPECT_EQ(fields("CapsuleCollider"),
              (Names{"isTrigger", "center", "radius", "height", "direction"}));
    // Unlike the capsule, the controller exposes no direction.
    EXPECT_EQ(fields("CharacterController"), (Names{"isTrigger", "center", "radius", "height"}));
    EXPECT_EQ(fields("BoxCollider2D"), (Names{"isTrigger", "offset", "size"}));
    EXPECT_EQ(fields("CircleCollider2D"), (Names{"isTrigger", "offset", "radius"}));
    EXPECT_EQ(fields("Rigidbody"), Names{});
    EXPECT_EQ(fields("Rigidbody2D"), Names{});

    // The original stays inactive, so it is not in the world and cannot be what the ray hits.
    SceneObject& original = CreateInactive("Crate");
    BoxCollider* box = original.AddComponent<BoxCollider>();
    box->SetSize({4, 1, 1});
    box->SetCenter({0, 1, 0});
    box->isTrigger = true;
    SceneObject& copy = scene().Instantiate(original);
    copy.SetPosition({10, 0, 0});
    copy.SetActive(true);
    RaycastHit hit;
    // All copied fields matter here: the ray at y = 1 runs through the middle of the box only with
    // the centre copied, and the near face is at 10 - 2 = 8 only with the width of 4.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object, &copy);
    EXPECT_NEAR(hit.distance, 8, 1e-5f);
    EXPECT_TRUE(hit.collider->isTrigger);
    // The sequence number belongs to the collider itself and must not be copied along with the
    // authored fields.
    EXPECT_NE(hit.collider->Sequence(), box->Sequence());
}

}  // namespace
