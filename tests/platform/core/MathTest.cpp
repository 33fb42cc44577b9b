/*
 * Checks quaternion rotations, angle conversion, direction and rotation interpolation and a
 * triangle wave against values worked out by hand. Rotations are compared by turning basis vectors
 * or through ExpectSameRotation as well as by angles, because near vertical pitch several angle
 * triples give one rotation. Where a table loops under SCOPED_TRACE, a failure names its row. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "platform/FrameFixture.h"
#include "platform/core/Math.h"

namespace {

using frame_test::ExpectNear;
using frame_test::ExpectSameRotation;
using platform::Quat;
using platform::Vec3;

TEST(MathTest, EulerTurnsZThenXThenY) {
    ExpectNear(Quat::Euler({0, 90, 0}) * Vec3::Forward(), Vec3::Right());
    ExpectNear(Quat::Euler({90, 0, 0}) * Vec3::Forward(), {0, -1, 0});  // +x pitches down
    ExpectNear(Quat::Euler({0, 0, 90}) * Vec3::Right(), Vec3::Up());
    // Yaw is outermost: pitch first, then turn the pitched direction.
    const float half = std::sqrt(3.0f) / 2;
    // Pitch 30 takes forward (0, 0, 1) to (0, -0.5, 0.866), and the yaw of 90 then swings the z
    // part onto x. In the opposite order forward would land on +x and the pitch would leave it
    // there, so this line tells the two orders apart.
    ExpectNear(Quat::Euler({30, 90, 0}) * Vec3::Forward(), {half, -0.5f, 0});
    // Roll is innermost: it spins about the object's own forward axis.
    ExpectNear(Quat::Euler({0, 90, 90}) * Vec3::Right(), Vec3::Up());
}

TEST(MathTest, EulerAnglesRoundTrip) {
    struct Case {
        Vec3 in;
        Vec3 out;  // each angle in [0, 360)
    };
    // Input pitch stays strictly inside -90 to 90, where each rotation has just one angle triple,
    // so all three angles can be compared. Results wrap into one turn: -30 comes back as 330 and
    // 370 as 10.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, -10}, {330, 200, 350}},
        {{10, 370, 0}, {10, 10, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{60, 300, 120}, {60, 300, 120}},
        {{89, 30, 20}, {89, 30, 20}},
        {{-89.5f, 10, 40}, {270.5f, 10, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
        const Quat q = Quat::Euler(c.in);
        const Vec3 e = q.EulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 0.01f);
        EXPECT_NEAR(e.y, c.out.y, 0.01f);
        EXPECT_NEAR(e.z, c.out.z, 0.01f);
        ExpectSameRotation(Quat::Euler(e), q, 1e-4f);
    }
}

TEST(MathTest, EulerAnglesNearAndAtStraightUpOrDownKeepTheRotation) {
    // Yaw and roll share an axis at +-90 degrees of pitch; whatever split comes back, the
    // rotation must be the same, and the pitch must be right.
    const Vec3 cases[] = {{89.5f, 30, 20}, {89.9f, 30, 20}, {90, 30, 0},    {90, 30, 20},
                          {-90, 45, 0},    {-89.8f, 0, 60}, {89.99f, 0, 45}};
    for (Vec3 in : cases) {
        SCOPED_TRACE(testing::Message() << in.x << ", " << in.y << ", " << in.z);
        const Quat q = Quat::Euler(in);
        const Vec3 e = q.EulerAngles();
        // Pitch comes back wrapped into one turn, so -90 is expected as 270. Yaw and roll are not
        // compared one by one here.
        const float pitch = in.x < 0 ? in.x + 360 : in.x;
        EXPECT_NEAR(e.x, pitch, 0.01f);
        ExpectSameRotation(Quat::Euler(e), q, 1e-4f);
    }
}

TEST(MathTest, EulerAnglesGiveBackTheSameRotationOverAGrid) {
    float worst = 0;
    Vec3 worstAt;
    // The steps 5, 22.5 and 30 are exact in float, so the loops hit both pitch poles precisely.
    // That makes 37 * 24 * 18 = 15984 rotations.
    for (float ax = -90; ax <= 90; ax += 5)
        for (float ay = -180; ay < 360; ay += 22.5f)
            for (float az = -180; az < 360; az += 30) {
                const Quat q = Quat::Euler({ax, ay, az});
                const Quat back = Quat::Euler(q.EulerAngles());
                // Three basis vectors fix a rotation completely, and comparing turned vectors
                // ignores the sign of the quaternion.
                for (Vec3 axis : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
                    const float error = (q * axis - back * axis).Length();
                    if (error > worst) {
                        worst = error;
                        worstAt = {ax, ay, az};
                    }
                }
            }
    EXPECT_LT(worst, 1e-5f) << "at " << worstAt.x << ", " << worstAt.y << ", " << worstAt.z;
}

TEST(MathTest, LookRotationPointsForwardAtTheTargetAndKeepsUpUp) {
    const Vec3 forwards[] = {{0, 0, 1}, {1, 0, 0},  {0, 0, -1},         {-1, 0, 0},
                             {1, 1, 1}, {3, -4, 0}, {0.2f, 0.9f, -0.1f}};
    for (Vec3 f : forwards) {
        SCOPED_TRACE(testing::Message() << f.x << ", " << f.y << ", " << f.z);
        const Quat q = Quat::LookRotation(f);
        ExpectNear(q * Vec3::Forward(), f.Normalized());
        const Vec3 up = q * Vec3::Up(), right = q * Vec3::Right();
        EXPECT_NEAR(right.y, 0, 1e-5f);  // no roll
        // A level right axis alone would also fit an upside-down result, which this line rules
        // out.
        EXPECT_GT(up.y, 0);
        EXPECT_NEAR(Dot(up, f.Normalized()), 0, 1e-5f);
        EXPECT_NEAR(std::sqrt(Dot(q, q)), 1, 1e-5f);
    }
    ExpectSameRotation(Quat::LookRotation({1, 0, 0}), Quat::Euler({0, 90, 0}));
    ExpectSameRotation(Quat::LookRotation({0, -1, 1}), Quat::Euler({45, 0, 0}));
    // Along the up axis any roll will do, but forward must still be right.
    ExpectNear(Quat::LookRotation({0, 1, 0}) * Vec3::Forward(), {0, 1, 0});
    ExpectNear(Quat::LookRotation({0, -2, 0}) * Vec3::Forward(), {0, -1, 0});
    // A zero vector has no direction, so the result falls back to no rotation.
    ExpectSameRotation(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(MathTest, SlerpEndsOnItsEndsAndTakesTheShorterArc) {
    const Quat a = Quat::Euler({10, 20, 30}), b = Quat::Euler({-40, 150, 5});
    ExpectSameRotation(Slerp(a, b, 0), a);
    ExpectSameRotation(Slerp(a, b, 1), b);
    // Flipping all four signs leaves the rotation as it is but makes the dot product with a change
    // sign, which would send a plain interpolation the long way round.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    ExpectSameRotation(Slerp(a, negB, 0.3f), Slerp(a, b, 0.3f));
    ExpectSameRotation(Slerp(Quat::Identity(), Quat::Euler({0, 90, 0}), 0.5f),
                       Quat::Euler({0, 45, 0}));
    // From 10 to 350 the short way is 20 degrees through 0, so the middle is 0 and not 180.
    ExpectSameRotation(Slerp(Quat::Euler({0, 10, 0}), Quat::Euler({0, 350, 0}), 0.5f),
                       Quat::Identity());
    // Nearly equal rotations take the straight path; it must still land on the ends.
    const Quat near = Quat::Euler({10, 20, 30.5f});
    ExpectSameRotation(Slerp(a, near, 1), near);
    ExpectSameRotation(Slerp(a, near, 0.5f), Quat::Euler({10, 20, 30.25f}), 1e-4f);
    EXPECT_NEAR(Angle(Quat::Identity(), Quat::Euler({0, 90, 0})), 90, 1e-3f);
}

TEST(MathTest, VectorSlerpTurnsTheDirectionAndMovesTheLengthLinearly) {
    const float r = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec3 a, b;
        float t;
        Vec3 expected;
    };
    // Direction and length are interpolated apart. A third of a quarter turn is 30 degrees, so
    // length 3 gives 3 * sin 30 = 1.5 on x; from scale 1 to 0.75, a quarter of the way is 0.9375.
    const Case cases[] = {
        {"quarter turn halfway", {1, 0, 0}, {0, 1, 0}, 0.5f, {r, r, 0}},
        {"lengths 2 to 4", {2, 0, 0}, {0, 4, 0}, 0.5f, Vec3{r, r, 0} * 3},
        {"a third of the way", {0, 0, 3}, {3, 0, 0}, 1 / 3.0f, {1.5f, 0, 3 * std::sqrt(0.75f)}},
        {"clamped below", {1, 0, 0}, {0, 1, 0}, -1, {1, 0, 0}},
        {"clamped above", {1, 0, 0}, {0, 2, 0}, 3, {0, 2, 0}},
        {"parallel is the linear step",
         {1, 1, 1},
         {0.75f, 0.75f, 0.75f},
         0.25f,
         Vec3{1, 1, 1} * 0.9375f},
        {"from zero is linear", {0, 0, 0}, {0, 2, 0}, 0.5f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(platform::Slerp(c.a, c.b, c.t), c.expected);
    }
    // Opposite vectors: some half turn, perpendicular halfway, of the interpolated length.
    const Vec3 half = platform::Slerp(Vec3{2, 0, 0}, Vec3{-4, 0, 0}, 0.5f);
    EXPECT_NEAR(half.Length(), 3, 1e-5f);
    EXPECT_NEAR(half.x, 0, 1e-5f);
    ExpectNear(platform::Slerp(Vec3{2, 0, 0}, Vec3{-4, 0, 0}, 1), {-4, 0, 0});
}

TEST(MathTest, NlerpFollowsTheShorterArcAndIsNormalised) {
    const Quat a = Quat::Identity(), b = Quat::Euler({0, 90, 0});
    // Halfway it meets Slerp; elsewhere it lies on the same arc.
    ExpectSameRotation(platform::Nlerp(a, b, 0.5f), Quat::Euler({0, 45, 0}));
    const Quat quarter = platform::Nlerp(a, b, 0.25f);
    // The plain blend at 0.25 is about (0, 0.177, 0, 0.927), of length 0.943, so a missing
    // normalisation would show here.
    EXPECT_NEAR(std::sqrt(platform::Dot(quarter, quarter)), 1, 1e-6f);
    EXPECT_NEAR(quarter.x, 0, 1e-6f);
    EXPECT_NEAR(quarter.z, 0, 1e-6f);
    EXPECT_GT(quarter.y, 0);
    // The negated end is the same rotation: the path stays the short one.
    const Quat negated{-b.x, -b.y, -b.z, -b.w};
    ExpectSameRotation(platform::Nlerp(a, negated, 0.5f), Quat::Euler({0, 45, 0}));
    ExpectSameRotation(platform::Nlerp(a, b, 2), b);   // clamped
    ExpectSameRotation(platform::Nlerp(a, b, -1), a);  // clamped
}

TEST(MathTest, PingPongIsATriangleWaveOfTheLength) {
    struct Case {
        float t, length, expected;
    };
    // The wave repeats every 2 * length: 5.5 with length 2 leaves 1.5 on the rising side, and -1
    // is the same as 3, which has come back down to 1. A zero or negative length gives 0.
    const Case cases[] = {{0, 2, 0},          {1, 2, 1},          {2, 2, 2},  {3, 2, 1},
                          {4, 2, 0},          {5.5f, 2, 1.5f},    {-1, 2, 1}, {-3, 2, 1},
                          {2.5f, 0.5f, 0.5f}, {0.3f, 0.5f, 0.3f}, {7, 0, 0},  {7, -1, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(platform::PingPong(c.t, c.length), c.expected, 1e-5f)
            << "t " << c.t << ", length " << c.length;
}

}  // namespace
