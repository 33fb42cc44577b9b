/*
 * Checks how a camera turns screen points into rays, rays into world points and world points back
 * into screen pixels, and which camera counts as the main one. The first tests compare single
 * conversions with values worked out by hand; the parameterised suite then sends points out and
 * back through tilted, orthographic and perspective cameras. Screen pixels start at the bottom
 * left, and the z of a screen point is a depth in world units. The fixture owns one engine per
 * test, and every camera is a component on an object of that engine's scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace {

using namespace platform;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    // Standard error is silenced for the length of each test and switched back on in the
    // destructor, so the setting doesn't leak into other tests of the same process.
    CameraTest() { Log::SetStderr(false); }
    ~CameraTest() override { Log::SetStderr(true); }

    Camera& MakeCamera(std::string name, Vec3 position, Vec3 euler) {
        SceneObject& o = engine.GetScene().CreateObject(std::move(name));
        o.SetPosition(position);
        o.SetEulerAngles(euler);
        return *o.AddComponent<Camera>();
    }

    // Declared before the engine, so it is built first and destroyed last and is still there while
    // the engine shuts down.
    LogCapture log;
    Engine engine;
};

TEST_F(CameraTest, OrthographicRayStartsOnTheNearPlaneAndPointsForward) {
    Camera& cam = MakeCamera("Cam", {1, 2, -10}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 5;
    cam.nearClipPlane = 0.5f;
    // 1080 x 1920: half height 5, half width 5 * 1080 / 1920.
    Ray centre = cam.ScreenPointToRay({540, 960});
    ExpectNear(centre.origin, {1, 2, -9.5f}, 1e-5f);
    ExpectNear(centre.direction, {0, 0, 1}, 1e-6f);
    Ray corner = cam.ScreenPointToRay({1080, 1920});
    // The top right corner is half a view away from the camera on both axes: x is 1 + 2.8125, y is
    // 2 + 5, and z is the near plane at -10 + 0.5.
    ExpectNear(corner.origin, {1 + 2.8125f, 7, -9.5f}, 1e-4f);
    ExpectNear(corner.direction, {0, 0, 1}, 1e-6f);
    Ray low = cam.ScreenPointToRay({0, 0});
    ExpectNear(low.origin, {1 - 2.8125f, -3, -9.5f}, 1e-4f);
}

TEST_F(CameraTest, OrthographicCameraLookingDownMapsTheGroundToTheScreen) {
    Camera& cam = MakeCamera("Cam", {0, 10, 0}, {90, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 8;
    Ray ray = cam.ScreenPointToRay({540, 1920});
    ExpectNear(ray.direction, {0, -1, 0}, 1e-5f);
    // The top of the screen is the camera's up, which looks along +Z on the ground.
    EXPECT_NEAR(ray.origin.z, 8, 1e-4f);
    // The ground point lies 8 along the camera's up, which is the whole orthographic size, so it
    // lands on the top edge; the depth 10 is the camera's height above it.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 8}), {540, 1920, 10}, 1e-2f);
}

TEST_F(CameraTest, PerspectiveRayFollowsTheFieldOfView) {
    // A square screen gives the same field of view both ways. At 90 degrees the half extent equals
    // the depth, so the right edge is at x = 1 on the near plane at z = 1.
    engine.Screen() = {1000, 1000};
    Camera& cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0});
    cam.fieldOfView = 90;
    cam.nearClipPlane = 1;
    Ray right = cam.ScreenPointToRay({1000, 500});
    ExpectNear(right.direction, Vec3{1, 0, 1}.Normalized(), 1e-5f);
    ExpectNear(right.origin, {1, 0, 1}, 1e-5f);  // on the near plane
    // Here x / z is 1, which is the right edge, and in the next check y / z is -1, the bottom edge
    // at pixel 0.
    ExpectNear(cam.WorldToScreenPoint({2, 0, 2}), {1000, 500, 2}, 1e-3f);
    ExpectNear(cam.WorldToScreenPoint({0, -3, 3}), {500, 0, 3}, 1e-3f);
}

TEST_F(CameraTest, PerspectiveCameraLookingDownSeesTheOriginAtTheCentre) {
    Camera& cam = MakeCamera("Cam", {0, 10, 0}, {90, 0, 0});
    ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {540, 960, 10}, 1e-3f);
}

struct RoundTripCase {
    const char* name;
    bool orthographic;
    Vec3 position;
    Vec3 euler;
    ScreenSize screen;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenToRayToScreenGivesThePointBack) {
    const RoundTripCase& c = GetParam();
    engine.Screen() = c.screen;
    Camera& cam = MakeCamera("Cam", c.position, c.euler);
    cam.orthographic = c.orthographic;
    cam.orthographicSize = 6;
    cam.fieldOfView = 50;
    const float w = static_cast<float>(c.screen.width), h = static_cast<float>(c.screen.height);
    for (Vec2 p : {Vec2{0, 0}, Vec2{w, h}, Vec2{w * 0.25f, h * 0.8f}, Vec2{w * 0.9f, 17}}) {
        Ray ray = cam.ScreenPointToRay(p);
        EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
        // Distance 0 tests the ray's own origin, the nearest point a round trip can start from.
        for (float distance : {0.0f, 3.0f, 40.0f}) {
            Vec3 world = ray.GetPoint(distance);
            Vec3 back = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, p.x, 0.05f) << c.name << " at distance " << distance;
            EXPECT_NEAR(back.y, p.y, 0.05f) << c.name << " at distance " << distance;
            // z is the depth along forward, not the distance along the ray.
            float depth = Dot(world - cam.Object().Position(), cam.Object().Forward());
            EXPECT_NEAR(back.z, depth, 1e-3f) << c.name;
            ExpectNear(cam.ScreenToWorldPoint(back), world, 2e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraRoundTrip,
    ::testing::Values(
        RoundTripCase{"ortho", true, {0, 0, -10}, {0, 0, 0}, {1080, 1920}},
        RoundTripCase{"ortho-tilted", true, {3, 12, -4}, {55, 30, 10}, {1080, 1920}},
        RoundTripCase{"persp", false, {0, 0, 0}, {0, 0, 0}, {1080, 1920}},
        RoundTripCase{"persp-tilted", false, {-2, 15, -9}, {60, -20, 5}, {1080, 1920}},
        RoundTripCase{"persp-landscape", false, {1, 1, 1}, {10, 200, 0}, {1920, 1080}}),
    [](const auto& info) {
        // GoogleTest doesn't accept a dash in a parameterised test's name, so "ortho-tilted" is
        // registered as "ortho_tilted".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheFirstActiveOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = MakeCamera("First", {}, {});
    Camera& second = MakeCamera("Second", {}, {});
    EXPECT_EQ(Camera::Main(), &first);

    second.Object().tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), &second);

    // A disabled component and an inactive object must each take the tagged camera out of the
    // running, so the two are tried separately.
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    second.SetEnabled(true);
    second.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);

    first.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    // A camera that is gone leaves no dangling entry behind.
    second.Object().SetActive(true);
    // The first camera is still inactive, so a result other than null could only be the destroyed
    // one.
    engine.GetScene().Destroy(second.Object());
    engine.Step(1.0 / 60);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, MainIgnoresCamerasOfAnotherEnginesScene) {
    MakeCamera("Outer", {}, {});
    {
        Engine inner;
        // The outer camera exists and is active, yet it isn't found while the inner engine is
        // alive; once that engine is destroyed, the outer scene answers again.
        EXPECT_EQ(Camera::Main(), nullptr);
        Camera& own = *inner.GetScene().CreateObject("Inner").AddComponent<Camera>();
        EXPECT_EQ(Camera::Main(), &own);
    }
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->Name(), "Outer");
}

}  // namespace
