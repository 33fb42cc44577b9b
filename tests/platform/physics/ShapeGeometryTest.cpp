// Shape geometry on its own: shapes built by hand, no colliders, no index.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/physics/ShapeGeometry.h"

namespace {

using platform::Bounds;
using platform::ColliderShape;
using platform::ColliderShape2D;
using platform::Quat;
using platform::Vec2;
using platform::Vec3;
namespace geometry = platform::geometry;

// Serves both as an unlimited reach passed to the geometry calls and, in the case tables, as the
// expected t of a miss. Infinity compares exactly, so `c.t != kInf` is a sound test for "should
// hit".
constexpr float kInf = std::numeric_limits<float>::infinity();

// Takes full edge lengths and stores half of them; `euler` is in degrees, so {0, 45, 0} is an
// eighth of a turn about Y.
ColliderShape Box(Vec3 center, Vec3 size, Vec3 euler = {}) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    const Quat q = Quat::Euler(euler);
    // Normalizing removes the rounding left by the rotation. The axes must be unit length for
    // `half` to stay a distance in world units.
    s.axis[0] = (q * Vec3::Right()).Normalized();
    s.axis[1] = (q * Vec3::Up()).Normalized();
    s.axis[2] = (q * Vec3::Forward()).Normalized();
    s.half = size * 0.5f;
    return s;
}
// `a` and `b` are the ends of the inner segment, not the tips: ends at y = -1 and 1 with radius
// 0.5 span -1.5 to 1.5. `kind` keeps its default, so these helpers depend on that default being
// the rounded shape.
ColliderShape Capsule(Vec3 a, Vec3 b, float radius) {
    ColliderShape s;
    s.a = a;
    s.b = b;
    s.radius = radius;
    return s;
}
// A capsule whose segment has zero length, so every sphere case also puts a degenerate segment
// through the capsule code.
ColliderShape Sphere(Vec3 c, float radius) {
    return Capsule(c, c, radius);
}
ColliderShape2D FlatBox(Vec2 center, Vec2 size, float degrees = 0) {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Box;
    s.center = center;
    const float r = degrees * 3.14159265f / 180;
    // At 0 degrees the cosine and sine are exactly 1 and 0, so an unturned box gets exact axes
    // with no rounding in them. The bit-for-bit comparison further down needs that.
    s.axisX = {std::cos(r), std::sin(r)};
    // The X axis turned a quarter counterclockwise, which keeps the pair perpendicular whatever
    // the angle.
    s.axisY = {-s.axisX.y, s.axisX.x};
    s.half = size * 0.5f;
    return s;
}
ColliderShape2D Circle(Vec2 center, float radius) {
    ColliderShape2D s;
    s.center = center;
    s.radius = radius;
    return s;
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ShapeGeometryTest, BoundsHoldTurnedBoxesAndCapsules) {
    // At 45 degrees the half extents of 1 along the box's own X and Z add up to cos 45 + sin 45 =
    // 1.4142 on world X and Z, while Y stays 1. The centre then shifts X by 1.
    const Bounds turned = Box({1, 0, 0}, {2, 2, 2}, {0, 45, 0}).GetBounds();
    ExpectNear(turned.min, {1 - std::sqrt(2.0f), -1, -std::sqrt(2.0f)});
    ExpectNear(turned.max, {1 + std::sqrt(2.0f), 1, std::sqrt(2.0f)});
    // The bounds of the two segment ends, grown by the radius on each side: x runs from 0 - 0.5 to
    // 2 + 0.5.
    const Bounds pill = Capsule({0, -1, 0}, {2, 1, 0}, 0.5f).GetBounds();
    ExpectNear(pill.min, {-0.5f, -1.5f, -0.5f});
    ExpectNear(pill.max, {2.5f, 1.5f, 0.5f});
    // A quarter turn swaps the half extents 1 and 0.5. The tolerance is needed because the cosine
    // of a rounded 90 degrees is not quite zero.
    const auto flat = FlatBox({0, 0}, {2, 1}, 90).GetBounds();
    EXPECT_NEAR(flat.max.x, 0.5f, 1e-5f);
    EXPECT_NEAR(flat.max.y, 1, 1e-5f);
}

TEST(ShapeGeometryTest, RaysEnterWhereTheSurfaceIs) {
    struct Case {
        const char* name;
        ColliderShape shape;
        Vec3 origin, direction;
        float maxT;
        float t;  // infinity: no hit
        // Left at zero where the normal is not checked, as on the turned box's edge, where two
        // faces meet.
        Vec3 normal;
    };
    const float diagonal = std::sqrt(2.0f);
    // Expected t is a distance from the origin: the unit box's near face is at x = -0.5, so a ray
    // from -3 enters at 2.5 and a reach of 2.4 falls short. A ray running exactly in a face counts
    // as a hit. One that starts inside a solid is expected to miss, unlike in the 2D table below.
    const Case cases[] = {
        {"box face", Box({0, 0, 0}, {1, 1, 1}), {-3, 0.2f, 0}, {1, 0, 0}, kInf, 2.5f, {-1, 0, 0}},
        {"box grazed along its top face",
         Box({0, 0, 0}, {1, 1, 1}),
         {-3, 0.5f, 0},
         {1, 0, 0},
         kInf,
         2.5f,
         {-1, 0, 0}},
        {"box just above its top face",
         Box({0, 0, 0}, {1, 1, 1}),
         {-3, 0.5001f, 0},
         {1, 0, 0},
         kInf,
         kInf,
         {}},
        {"box out of reach", Box({0, 0, 0}, {1, 1, 1}), {-3, 0, 0}, {1, 0, 0}, 2.4f, kInf, {}},
        {"box around the origin",
         Box({0, 0, 0}, {1, 1, 1}),
         {0.1f, 0, 0},
         {1, 0, 0},
         kInf,
         kInf,
         {}},
        {"box turned 45 about Y: its edge",
         Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         {-3, 0, 0},
         {1, 0, 0},
         kInf,
         3 - diagonal / 2,
         {}},
        {"sphere", Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, kInf, 4, {0, 0, -1}},
        {"sphere around the origin", Sphere({0, 0, 0}, 1), {0, 0.5f, 0}, {0, 0, 1}, kInf, kInf, {}},
        {"capsule side",
         Capsule({0, -1, 4}, {0, 1, 4}, 0.5f),
         {0, 0.5f, 0},
         {0, 0, 1},
         kInf,
         3.5f,
         {0, 0, -1}},
        {"capsule cap",
         Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         {0, 5, 0},
         {0, -1, 0},
         kInf,
         3.5f,
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geometry::Ray ray(c.origin, c.direction.Normalized());
        // No case expects a negative t, so a hit that leaves t unwritten fails the comparison.
        float t = -1;
        Vec3 n;
        const bool hit =
            geometry::RayShape(c.shape, geometry::IsAxisAligned(c.shape), ray, c.maxT, t, n);
        // A failed ASSERT leaves the whole test, so later cases do not run; the trace names the
        // one that stopped it.
        ASSERT_EQ(hit, c.t != kInf);
        if (!hit) continue;
        EXPECT_NEAR(t, c.t, 1e-4f);
        if (c.normal.SqrLength() > 0) {
            ExpectNear(n, c.normal, 1e-3f);
        }
    }
    // The aligned path and the general one agree.
    const ColliderShape box = Box({2, 1, 0}, {1, 2, 3});
    // Slanted on all three axes, so no direction component is zero. It meets the face at x = 1.5
    // after 5.5 along X, about 5.534 along the ray.
    const geometry::Ray ray({-4, 0.3f, 0.2f}, Vec3{1, 0.1f, -0.05f}.Normalized());
    float t1, t2;
    Vec3 n1, n2;
    // The flag picks the path. Passing both values is valid here because the box is unturned; a
    // turned box must not be given true.
    ASSERT_TRUE(geometry::RayShape(box, true, ray, kInf, t1, n1));
    ASSERT_TRUE(geometry::RayShape(box, false, ray, kInf, t2, n2));
    EXPECT_NEAR(t1, t2, 1e-5f);
}

TEST(ShapeGeometryTest, PlaneRaysReportAShapeAroundTheirOriginAtZero) {
    struct Case {
        const char* name;
        ColliderShape2D shape;
        Vec2 origin, direction;
        float t;
    };
    // Here a ray starting inside, or on a face, hits at 0 instead of missing. The turned box has
    // its corner 0.7071 before its centre, so t is 3 - 0.7071 = 2.2929.
    const Case cases[] = {
        {"box ahead", FlatBox({3, 0}, {1, 1}), {0, 0}, {1, 0}, 2.5f},
        {"box around the origin", FlatBox({0, 0}, {1, 1}), {0.2f, 0}, {1, 0}, 0},
        {"box whose face holds the origin, ray leaving",
         FlatBox({0, 0}, {1, 1}),
         {0.5f, 0},
         {1, 0},
         0},
        {"box behind", FlatBox({-3, 0}, {1, 1}), {0, 0}, {1, 0}, kInf},
        {"turned box", FlatBox({3, 0}, {1, 1}, 45), {0, 0}, {1, 0}, 3 - std::sqrt(0.5f)},
        {"circle ahead", Circle({0, 4}, 1), {0, 0}, {0, 1}, 3},
        {"circle around the origin", Circle({0, 0}, 1), {0.5f, 0}, {0, 1}, 0},
        {"circle missed", Circle({2, 4}, 1), {0, 0}, {0, 1}, kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scaled to unit length so that t reads as a distance; a zero direction in the table would
        // divide by zero.
        const Vec2 d = c.direction * (1 / c.direction.Length());
        // Plane shapes take the same 3D ray type, kept in the plane z = 0.
        const geometry::Ray ray({c.origin.x, c.origin.y, 0}, {d.x, d.y, 0});
        float t = -1;
        Vec2 n;
        const bool hit =
            geometry::RayShape(c.shape, geometry::IsAxisAligned(c.shape), ray, kInf, t, n);
        ASSERT_EQ(hit, c.t != kInf);
        if (hit) {
            EXPECT_NEAR(t, c.t, 1e-4f);
        }
    }
}

TEST(ShapeGeometryTest, TouchingCountsAndAGapDoesNot) {
    struct Case {
        const char* name;
        ColliderShape a, b;
        bool touch;
    };
    // Must stay larger than the tolerance the touch tests allow, or the "apart" cases would count
    // as touching.
    const float gap = 1e-3f;
    // Touching cases place the surfaces exactly at contact. The turned box's corner reaches
    // 0.7071, so a unit box touches it with its centre at 1.2071. The capsule across the corner
    // has its axis at (1, 1) and the box edge is at (0.5, 0.5), which is 0.7071 away, exactly its
    // radius.
    const Case cases[] = {
        {"boxes face to face", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), true},
        {"boxes a little apart", Box({0, 0, 0}, {1, 1, 1}), Box({1 + gap, 0, 0}, {1, 1, 1}), false},
        {"boxes edge to edge", Box({0, 0, 0}, {1, 1, 1}), Box({1, 1, 0}, {1, 1, 1}), true},
        {"turned box corner into a face", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         Box({std::sqrt(0.5f) + 0.5f, 0, 0}, {1, 1, 1}), true},
        {"turned box corner short of a face", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         Box({std::sqrt(0.5f) + 0.5f + gap, 0, 0}, {1, 1, 1}), false},
        {"box and sphere", Box({0, 0, 0}, {1, 1, 1}), Sphere({1, 0, 0}, 0.5f), true},
        {"box and sphere apart", Box({0, 0, 0}, {1, 1, 1}), Sphere({1 + gap, 0, 0}, 0.5f), false},
        {"box and capsule across its corner", Box({0, 0, 0}, {1, 1, 1}),
         Capsule({1, 1, -3}, {1, 1, 3}, std::sqrt(0.5f)), true},
        {"capsules side by side", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         Capsule({1, -1, 0}, {1, 1, 0}, 0.5f), true},
        {"capsules crossed apart", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         Capsule({-1, 0, 1 + gap}, {1, 0, 1 + gap}, 0.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry::ShapesTouch(c.a, c.b), c.touch);
        // The answer must not depend on argument order, even when the two shapes are of different
        // kinds.
        EXPECT_EQ(geometry::ShapesTouch(c.b, c.a), c.touch);
    }
    EXPECT_TRUE(geometry::SphereTouches(Box({0, 0, 0}, {1, 1, 1}), {1, 1, 0}, std::sqrt(0.5f)));
    EXPECT_FALSE(
        geometry::SphereTouches(Box({0, 0, 0}, {1, 1, 1}), {1, 1, 0}, std::sqrt(0.5f) - gap));
    EXPECT_TRUE(geometry::ShapesTouch(FlatBox({0, 0}, {1, 1}), FlatBox({1, 0}, {1, 1})));
    EXPECT_FALSE(geometry::ShapesTouch(FlatBox({0, 0}, {1, 1}), FlatBox({1 + gap, 0}, {1, 1})));
    // The corner reaches 0.7071 and the circle starts at 1.2 - 0.5 = 0.7, a slight overlap.
    EXPECT_TRUE(geometry::ShapesTouch(FlatBox({0, 0}, {1, 1}, 45), Circle({1.2f, 0}, 0.5f)));
    EXPECT_FALSE(geometry::ShapesTouch(Circle({0, 0}, 0.5f), Circle({1 + gap, 0}, 0.5f)));
}

// Unrotated boxes take a shorter test than turned ones; it must give the same answer to the
// last bit, so the boxes are drawn around the touching distance (tolerance included), where
// round-off decides.
TEST(ShapeGeometryTest, UnrotatedBoxesGetTheTurnedTestsAnswer) {
    // The fixed seed makes a failing pair number repeatable within one build. Another compiler may
    // produce other pairs, since the order in which function arguments draw from `rng` is not
    // fixed.
    std::mt19937 rng(5);
    // Near 50 neighbouring floats are about 4e-6 apart, so `near` moves a box by roughly ten such
    // steps either way, enough to cross the touching limit.
    std::uniform_real_distribution<float> size(0.01f, 3), place(-50, 50), near(-4e-5f, 4e-5f);
    int touching = 0, apart = 0;
    for (int i = 0; i < 200000; ++i) {
        const ColliderShape2D a = FlatBox({place(rng), place(rng)}, {size(rng), size(rng)});
        // Built without a position first, because the touching distance depends on its half size.
        ColliderShape2D b = FlatBox({}, {size(rng), size(rng)});
        // Along one axis just about touching, along the other anywhere from overlapping to
        // just about touching.
        const float reachX = a.half.x + b.half.x + geometry::kTouchTolerance;
        // The centre distance at which the boxes still just count as touching: halves of 0.5 and 1
        // give 1.5 plus the tolerance.
        const float reachY = a.half.y + b.half.y + geometry::kTouchTolerance;
        const float sx = rng() % 2 ? 1.0f : -1.0f, sy = rng() % 2 ? 1.0f : -1.0f;
        // Picks the axis held at the limit. The other gets a random fraction of its reach, so the
        // result usually hangs on the chosen axis, and on both when that fraction is close to 1.
        const bool edgeX = rng() % 2;
        const float fx = edgeX ? 1 : std::uniform_real_distribution<float>(0, 1)(rng);
        const float fy = edgeX ? std::uniform_real_distribution<float>(0, 1)(rng) : 1;
        // With a reach of 1.5, a fraction of 1 and a nudge of 0.00002, the centres end up 1.50002
        // apart before rounding, just past the limit.
        b.center = {a.center.x + sx * (reachX * fx + near(rng)),
                    a.center.y + sy * (reachY * fy + near(rng))};
        // The general test, called directly to serve as the reference.
        const bool want = platform::geometry::detail::Boxes2DTouch(a, b);
        ASSERT_EQ(geometry::ShapesTouch(a, b), want) << "pair " << i;
        // The swapped pair is compared with the general test in the same order, not with `want`,
        // because rounding at the limit may differ when the arguments trade places.
        ASSERT_EQ(geometry::ShapesTouch(b, a), platform::geometry::detail::Boxes2DTouch(b, a))
            << "pair " << i;
        (want ? touching : apart)++;
    }
    // Agreement would mean little if nearly all pairs fell on one side, so each outcome must make
    // up over a quarter of the draws.
    EXPECT_GT(touching, 50000);
    EXPECT_GT(apart, 50000);
}

TEST(ShapeGeometryTest, ACapsuleLeavesAShapeTheShortWay) {
    Vec3 n;
    float depth;
    // Upright capsule (radius 0.5) overlapping a box face by 0.2.
    ASSERT_TRUE(geometry::CapsulePenetration({-0.8f, -1, 0}, {-0.8f, 1, 0}, 0.5f,
                                             Box({0, 0, 0}, {1, 4, 4}), 1e-3f, n, depth));
    // The normal is the direction that moves the capsule out of the box. Its side reaches x = -0.3
    // and the face is at -0.5, hence the depth of 0.2.
    ExpectNear(n, {-1, 0, 0});
    EXPECT_NEAR(depth, 0.2f, 1e-5f);
    // Apart by 0.3: nothing within a small skin, minus the gap with an endless one.
    EXPECT_FALSE(geometry::CapsulePenetration({-1.3f, -1, 0}, {-1.3f, 1, 0}, 0.5f,
                                              Box({0, 0, 0}, {1, 4, 4}), 1e-3f, n, depth));
    ASSERT_TRUE(geometry::CapsulePenetration({-1.3f, -1, 0}, {-1.3f, 1, 0}, 0.5f,
                                             Box({0, 0, 0}, {1, 4, 4}), kInf, n, depth));
    // A negative depth is a gap: the capsule's side is at -0.8 and the face at -0.5.
    EXPECT_NEAR(depth, -0.3f, 1e-5f);
    // Its axis inside the box: out through the nearest face.
    ASSERT_TRUE(geometry::CapsulePenetration({0.3f, -0.5f, 0}, {0.3f, 0.5f, 0}, 0.5f,
                                             Box({0, 0, 0}, {1, 4, 4}), 1e-3f, n, depth));
    ExpectNear(n, {1, 0, 0});
    // The axis is 0.2 from the face at x = 0.5, and the radius must clear it too: 0.2 + 0.5 = 0.7.
    // The Y and Z faces are at 2, a much longer way out.
    EXPECT_NEAR(depth, 0.7f, 1e-5f);
}

TEST(ShapeGeometryTest, ASweptCapsuleStopsAtTheFirstContactHoweverLongTheMotion) {
    struct Case {
        const char* name;
        ColliderShape shape;
        Vec3 start;  // capsule centre; segment of 1 along Y, radius 0.5
        // The whole displacement; t is the fraction of it covered at contact, not a distance.
        Vec3 motion;
        float t;  // infinity: no contact
        Vec3 normal;
    };
    const ColliderShape thinWall = Box({3.05f, 0, 0}, {0.1f, 4, 4});  // face at x = 3
    // The capsule's front starts at x = 0.5, 2.5 from the wall, so a move of 5 stops at 0.5. From
    // a touching start, sliding or leaving is no contact, while moving inward stops at 0. The
    // sphere's centre is 0.1 above the segment's end and the radii sum to 1, so they meet 0.995
    // apart in x, at (4 - 0.995) / 10 = 0.3005.
    const Case cases[] = {
        {"head-on", thinWall, {0, 0, 0}, {5, 0, 0}, 0.5f, {-1, 0, 0}},
        {"a move of 1,000", thinWall, {0, 0, 0}, {1000, 0, 0}, 2.5f / 1000, {-1, 0, 0}},
        {"a move of 100,000", thinWall, {0, 0, 0}, {1e5f, 0, 0}, 2.5f / 1e5f, {-1, 0, 0}},
        {"short of the wall", thinWall, {0, 0, 0}, {2, 0, 0}, kInf, {}},
        {"along the wall", thinWall, {2.5f, 0, 0}, {0, 0, 3}, kInf, {}},
        {"away from a touched wall", thinWall, {2.5f, 0, 0}, {-1, 0, 1}, kInf, {}},
        {"into a touched wall", thinWall, {2.5f, 0, 0}, {1, 0, 1}, 0, {-1, 0, 0}},
        {"past the wall's end", thinWall, {0, 0, 3}, {10, 0, 0}, kInf, {}},
        {"round shape, off centre",
         Sphere({4, 0.6f, 0}, 0.5f),
         {0, 0, 0},
         {10, 0, 0},
         (4 - std::sqrt(1 - 0.1f * 0.1f)) / 10,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -1;
        Vec3 n;
        const bool met = geometry::CapsuleSweep(
            c.start - Vec3{0, 0.5f, 0}, c.start + Vec3{0, 0.5f, 0}, 0.5f, c.motion, c.shape, t, n);
        ASSERT_EQ(met, c.t != kInf);
        if (!met) continue;
        // Compared as distance travelled, not as a fraction: over a move of 100,000 the expected t
        // is 0.000025, and a tolerance of 0.001 on t itself would accept a stop 100 units off.
        EXPECT_NEAR(t * c.motion.Length(), c.t * c.motion.Length(), 1e-3f);
        if (c.normal.SqrLength() > 0) {
            ExpectNear(n, c.normal, 1e-3f);
        }
        // Where it stopped, the capsule is not inside.
        const Vec3 at = c.start + c.motion * t;
        Vec3 m;
        float depth;
        // The endless skin gets a depth even when the capsule stopped slightly short. That depth
        // is negative and passes; an overlap of 0.0001 or more fails.
        geometry::CapsulePenetration(at - Vec3{0, 0.5f, 0}, at + Vec3{0, 0.5f, 0}, 0.5f, c.shape,
                                     kInf, m, depth);
        EXPECT_LT(depth, 1e-4f);
    }
}

}  // namespace
