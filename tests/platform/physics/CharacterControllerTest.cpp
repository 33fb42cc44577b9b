#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::BoxCollider;
using platform::CharacterController;
using platform::CollisionFlags;
using platform::SceneObject;
using platform::Vec3;

class CharacterControllerTest : public enginetest::EngineFixture {
protected:
    CharacterControllerTest() { platform::RegisterPhysicsComponents(); }

    // A controller of radius 0.5 and height 2 (its capsule reaches 1 above and below).
    CharacterController& Walker(Vec3 position) {
        SceneObject& o = scene().CreateObject("Walker");
        o.SetPosition(position);
        return *o.AddComponent<CharacterController>();
    }
    BoxCollider& Block(const std::string& name, Vec3 position, Vec3 size) {
        SceneObject& o = scene().CreateObject(name);
        o.SetPosition(position);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize(size);
        return *box;
    }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CharacterControllerTest, AWallStopsTheMove) {
    struct Case {
        const char* name;
        float wallThickness;
        Vec3 motion;
    };
    // The wall's near face is at x = 3 in every case.
    const Case cases[] = {
        {"thick wall, short steps", 1, {0.25f, 0, 0}},
        {"thick wall, one long move", 1, {10, 0, 0}},
        {"thin wall, one long move", 0.05f, {10, 0, 0}},
        {"thin wall, a move of 100", 0.1f, {100, 0, 0}},
        {"thin wall, a move of 1,000", 0.1f, {1000, 0, 0}},
        {"thin wall, a move of 100,000", 0.1f, {100000, 0, 0}},
        {"thin wall, a long slanted move", 0.1f, {1000, 0, 0.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider& wall = Block("Wall", {3 + c.wallThickness / 2, 0, 0}, {c.wallThickness, 4, 4});
        CharacterController& walker = Walker({0, 0, 0});
        for (int i = 0; i < 40; ++i) walker.Move(c.motion);
        EXPECT_TRUE(walker.Flags() == CollisionFlags::Sides);
        EXPECT_NEAR(walker.Object().Position().x, 2.5f, 1e-3f);
        EXPECT_NEAR(walker.Object().Position().y, 0, 1e-3f);
        walker.Object().SetActive(false);
        wall.Object().SetActive(false);
    }
}

TEST_F(CharacterControllerTest, ItSlidesAlongAWall) {
    Block("Wall", {3.5f, 0, 0}, {1, 4, 40});
    CharacterController& walker = Walker({2, 0, 0});
    EXPECT_TRUE(walker.Move({2, 0, 3}) == CollisionFlags::Sides);
    ExpectNear(walker.Object().Position(), {2.5f, 0, 3});

    // A wall turned 45 degrees about Y deflects a move along X into a move along it.
    SceneObject& slanted = Block("Slanted", {10, 0, 0}, {1, 4, 40}).Object();
    slanted.SetEulerAngles({0, 45, 0});
    CharacterController& other = Walker({7, 0, 0});
    other.Move({4, 0, 0});
    const Vec3 p = other.Object().Position();
    const Vec3 wallNormal = Vec3{-1, 0, 1}.Normalized();  // the face towards the walker
    // Resting against the face: the centre is one radius off the wall's face plane.
    EXPECT_NEAR(platform::Dot(p - Vec3{10, 0, 0}, wallNormal), 0.5f + 0.5f, 1e-3f);
    EXPECT_GT(p.z, 0.5f);
    EXPECT_GT(p.x, 7.5f);
}

TEST_F(CharacterControllerTest, ALongMoveSlidesAlongTheWallAndStopsInACorner) {
    Block("Wall", {3.05f, 0, 0}, {0.1f, 4, 40});  // near face at x = 3
    CharacterController& walker = Walker({0, 0, 0});
    EXPECT_TRUE(walker.Move({1000, 0, 5}) == CollisionFlags::Sides);
    ExpectNear(walker.Object().Position(), {2.5f, 0, 5});  // the whole of the move along it
    // A second wall across the first: a move into the corner ends in it.
    Block("Cross", {0, 0, 10.05f}, {10, 4, 0.1f});  // near face at z = 10
    EXPECT_TRUE(walker.Move({300, 0, 500}) == CollisionFlags::Sides);
    ExpectNear(walker.Object().Position(), {2.5f, 0, 9.5f});
}

TEST_F(CharacterControllerTest, ItLandsOnAFloorAndWalksAlongIt) {
    Block("Floor", {0, -0.5f, 0}, {20, 1, 20});  // top face at y = 0
    CharacterController& walker = Walker({0, 3, 0});
    EXPECT_FALSE(walker.IsGrounded());
    EXPECT_TRUE(walker.Move({0, -5, 0}) == CollisionFlags::Below);
    EXPECT_TRUE(walker.IsGrounded());
    ExpectNear(walker.Object().Position(), {0, 1, 0});
    // Walking with a little gravity stays on top, as a step of the game loop would.
    for (int i = 0; i < 10; ++i) walker.Move({0.2f, -0.05f, 0});
    EXPECT_TRUE(walker.IsGrounded());
    ExpectNear(walker.Object().Position(), {2, 1, 0});
    // A ceiling.
    Block("Ceiling", {0, 3.5f, 0}, {20, 1, 20});  // bottom face at y = 3
    EXPECT_TRUE(walker.Move({0, 5, 0}) == CollisionFlags::Above);
    ExpectNear(walker.Object().Position(), {2, 2, 0});
}

TEST_F(CharacterControllerTest, RoundShapesPushAlongTheirNormal) {
    SceneObject& ball = scene().CreateObject("Ball");
    ball.SetPosition({3, 0, 0});
    ball.AddComponent<platform::SphereCollider>();
    SceneObject& post = scene().CreateObject("Post");
    post.SetPosition({0, 0, 3});
    post.AddComponent<platform::CapsuleCollider>()->SetHeight(4);  // upright
    CharacterController& walker = Walker({0, 0, 0});
    walker.Move({5, 0, 0});
    ExpectNear(walker.Object().Position(), {2, 0, 0});
    walker.Object().SetPosition({0, 0, 0});
    walker.Move({0, 0, 5});
    ExpectNear(walker.Object().Position(), {0, 0, 2});
}

TEST_F(CharacterControllerTest, TriggersAndItsOwnCollidersDoNotBlock) {
    BoxCollider& gate = Block("Gate", {2, 0, 0}, {1, 4, 4});
    gate.isTrigger = true;
    CharacterController& walker = Walker({0, 0, 0});
    SceneObject& held = scene().CreateObject("Held", &walker.Object());
    held.SetLocalPosition({1, 0, 0});
    held.AddComponent<BoxCollider>();
    walker.Object().AddComponent<platform::SphereCollider>()->SetRadius(1.5f);
    EXPECT_TRUE(walker.Move({5, 0, 0}) == CollisionFlags::None);
    ExpectNear(walker.Object().Position(), {5, 0, 0});
    // Queries see the controller and its object's other colliders where they went.
    auto hits = platform::Physics::RaycastAll({5, 10, 0}, {0, -1, 0});
    ASSERT_GE(hits.size(), 2u);
    EXPECT_NEAR(hits[0].distance, 8.5f, 1e-4f);  // the own sphere
    EXPECT_EQ(hits[1].collider, &walker);
    EXPECT_NEAR(hits[1].distance, 9, 1e-4f);
}

TEST_F(CharacterControllerTest, AControllerOutsideTheWorldDoesNotMove) {
    CharacterController& walker = Walker({0, 0, 0});
    walker.SetEnabled(false);
    EXPECT_TRUE(walker.Move({1, 0, 0}) == CollisionFlags::None);
    ExpectNear(walker.Object().Position(), {0, 0, 0});
    EXPECT_EQ(log.Count("CharacterController.Move: the controller is disabled"), 1);
    walker.SetEnabled(true);
    walker.Move({1, 0, NAN});
    ExpectNear(walker.Object().Position(), {0, 0, 0});
    EXPECT_EQ(log.Count("CharacterController.Move: the motion is not finite"), 1);
    walker.Move({1, 0, 0});
    ExpectNear(walker.Object().Position(), {1, 0, 0});
}

}  // namespace
