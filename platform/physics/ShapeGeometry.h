// Shape geometry of the physics world, free of any index or scene: the world-space shapes
// colliders take, their bounds, and the exact tests the index runs on its candidates
// (touching, where a ray enters, how far a capsule must move to leave a shape, and how far it
// can travel before it meets one).
//
// Contents: bounds and shapes; tolerances; touching tests; rays (inline: they run in the
// query loops); the capsule's push-out and sweep.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Math.h"

namespace platform {

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min, max;
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

struct Bounds2D {
    Vec2 min, max;
    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
};

// A 3D collider's shape in world space. A sphere is a capsule whose segment has no length.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Capsule };
    Kind kind = Kind::Capsule;
    Vec3 center;                                       // box centre
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box axes, unit length
    Vec3 half;                                         // box half extents along the axes
    Vec3 a, b;                                         // capsule segment
    float radius = 0;                                  // capsule radius

    Bounds GetBounds() const;
};

// A 2D collider's shape in world space.
struct ColliderShape2D {
    enum class Kind : std::uint8_t { Box, Circle };
    Kind kind = Kind::Circle;
    Vec2 center;
    Vec2 axisX{1, 0}, axisY{0, 1};  // box axes, unit length
    Vec2 half;                      // box half extents
    float radius = 0;               // circle

    Bounds2D GetBounds() const;
};

namespace geometry {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Shapes closer than this count as touching, so that exact contact survives round-off.
constexpr float kTouchTolerance = 1e-5f;

// ---------------------------------------------------------------- touching

inline bool BoundsTouch(const Bounds& a, const Bounds& b) {
    constexpr float k = kTouchTolerance;
    return a.min.x <= b.max.x + k && b.min.x <= a.max.x + k && a.min.y <= b.max.y + k &&
           b.min.y <= a.max.y + k && a.min.z <= b.max.z + k && b.min.z <= a.max.z + k;
}
inline bool BoundsTouch(const Bounds2D& a, const Bounds2D& b) {
    constexpr float k = kTouchTolerance;
    return a.min.x <= b.max.x + k && b.min.x <= a.max.x + k && a.min.y <= b.max.y + k &&
           b.min.y <= a.max.y + k;
}

// Whether two shapes touch or intersect (within the tolerance).
bool ShapesTouch(const ColliderShape& a, const ColliderShape& b);
inline bool ShapesTouch(const ColliderShape2D& a, const ColliderShape2D& b);
// Whether the shape touches or intersects the sphere.
inline bool SphereTouches(const ColliderShape& s, Vec3 center, float radius);

// Closest points of segments p1q1 and p2q2.
void ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);

// ---------------------------------------------------------------- rays

inline float Reciprocal(float v) {
    return v != 0 ? 1.0f / v : 0.0f;
}

// A unit ray with the reciprocals of its direction, worked out once per query. 2D rays use
// x and y and leave z at 0.
struct Ray {
    Vec3 o, d, inv;
    Ray(Vec3 origin, Vec3 unit)
        : o(origin), d(unit), inv{Reciprocal(unit.x), Reciprocal(unit.y), Reciprocal(unit.z)} {}
};

// An unrotated box, whose ray test can use the ray's reciprocals as they are.
inline bool IsAxisAligned(const ColliderShape& s) {
    return s.kind == ColliderShape::Kind::Box && s.axis[0] == Vec3{1, 0, 0} &&
           s.axis[1] == Vec3{0, 1, 0} && s.axis[2] == Vec3{0, 0, 1};
}
inline bool IsAxisAligned(const ColliderShape2D& s) {
    return s.kind == ColliderShape2D::Kind::Box && s.axisX == Vec2{1, 0};
}

// Where a unit ray enters the shape, at most `maxT` ahead, and the surface normal there.
// A 3D shape whose volume holds the origin is not reported; a 2D one is, at 0 with the normal
// against the ray. `aligned` is IsAxisAligned(s), kept by the caller.
inline bool RayShape(const ColliderShape& s, bool aligned, const Ray& ray, float maxT, float& t,
                     Vec3& normal);
inline bool RayShape(const ColliderShape2D& s, bool aligned, const Ray& ray, float maxT, float& t,
                     Vec2& normal);

// ---------------------------------------------------------------- the capsule

// How far, and along which unit direction, the capsule (segment a b, radius r) must move to
// leave `s`. True while within `skin` of touching; the depth is negative when they are that
// close apart, so with an infinite skin it is minus the gap between them.
bool CapsulePenetration(Vec3 a, Vec3 b, float r, const ColliderShape& s, float skin, Vec3& normal,
                        float& depth);

// The first contact of the capsule (a b, r) moved by `motion` with `s`: the fraction `t` of
// the motion it travels before it touches, and the surface normal there (towards the capsule).
// A capsule that touches or overlaps `s` already reports 0 if the motion goes into it and
// nothing if it goes away or along it. Never reports a `t` past the real contact.
bool CapsuleSweep(Vec3 a, Vec3 b, float r, Vec3 motion, const ColliderShape& s, float& t,
                  Vec3& normal);

// ---------------------------------------------------------------- inline definitions

namespace detail {

inline Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = Dot(ab, ab);
    if (len2 <= 1e-20f) return a;
    return a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

inline float Dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Entry of a unit ray into a sphere whose volume does not hold the origin.
inline bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    const Vec3 m = o - c;
    const float b = Dot(m, d);
    const float cq = Dot(m, m) - r * r;
    if (cq > 0 && b > 0) return false;
    const Vec3 perp = m - d * b;
    const float disc = r * r - Dot(perp, perp);
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) {
        if (b > 0) return false;  // leaving through the surface the origin lies on
        t = 0;
    }
    return true;
}

// A ray clipped to a box's slabs one axis at a time, in scalars; it keeps the axis it
// entered through last and the ray's direction along that axis.
struct Slabs {
    float tNear = -kInfinity, tFar = kInfinity;
    int axis = -1;
    float dAxis = 0;

    [[gnu::always_inline]] bool Clip(float oi, float di, float inv, float hi, int i) {
        if (std::fabs(di) < 1e-12f) return std::fabs(oi) <= hi;
        float t1 = (-hi - oi) * inv, t2 = (hi - oi) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            dAxis = di;
        }
        tFar = std::min(tFar, t2);
        return tNear <= tFar;
    }
};

inline Vec3 ToBoxLocal(const ColliderShape& box, Vec3 p) {
    const Vec3 d = p - box.center;
    return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}
inline Vec3 ClampToBox(Vec3 p, Vec3 h) {
    return {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
}
inline float SqDistToLocalBox(Vec3 p, Vec3 h) {
    return (p - ClampToBox(p, h)).SqrLength();
}

inline Vec2 ToBoxLocal2D(const ColliderShape2D& s, Vec2 p) {
    const Vec2 d = p - s.center;
    return {Dot2(d, s.axisX), Dot2(d, s.axisY)};
}

inline float SqDistToBox2D(const ColliderShape2D& box, Vec2 p) {
    const Vec2 l = ToBoxLocal2D(box, p);
    const float dx = std::max(std::fabs(l.x) - box.half.x, 0.0f);
    const float dy = std::max(std::fabs(l.y) - box.half.y, 0.0f);
    return dx * dx + dy * dy;
}

inline bool Boxes2DTouch(const ColliderShape2D& A, const ColliderShape2D& B) {
    const Vec2 axes[4] = {A.axisX, A.axisY, B.axisX, B.axisY};
    const Vec2 t = B.center - A.center;
    for (const Vec2& u : axes) {
        const float ra =
            A.half.x * std::fabs(Dot2(A.axisX, u)) + A.half.y * std::fabs(Dot2(A.axisY, u));
        const float rb =
            B.half.x * std::fabs(Dot2(B.axisX, u)) + B.half.y * std::fabs(Dot2(B.axisY, u));
        if (std::fabs(Dot2(t, u)) > ra + rb + kTouchTolerance) return false;
    }
    return true;
}

// Boxes2DTouch for two unrotated boxes: their axes are the world's, so of the four axes
// only two are distinct and every projection is a plain coordinate. The sums are formed as
// there, so both give the same answer to the last bit.
inline bool AlignedBoxes2DTouch(const ColliderShape2D& A, const ColliderShape2D& B) {
    const Vec2 t = B.center - A.center;
    return !(std::fabs(t.x) > A.half.x + B.half.x + kTouchTolerance) &&
           !(std::fabs(t.y) > A.half.y + B.half.y + kTouchTolerance);
}

}  // namespace detail

inline bool SphereTouches(const ColliderShape& s, Vec3 c, float r) {
    if (s.kind == ColliderShape::Kind::Box) {
        const float rr = r + kTouchTolerance;
        return detail::SqDistToLocalBox(detail::ToBoxLocal(s, c), s.half) <= rr * rr;
    }
    const float rr = r + s.radius + kTouchTolerance;
    return (c - detail::ClosestOnSegment(c, s.a, s.b)).SqrLength() <= rr * rr;
}

inline bool ShapesTouch(const ColliderShape2D& A, const ColliderShape2D& B) {
    using K = ColliderShape2D::Kind;
    if (A.kind == K::Box && B.kind == K::Box)
        return IsAxisAligned(A) && IsAxisAligned(B) ? detail::AlignedBoxes2DTouch(A, B)
                                                    : detail::Boxes2DTouch(A, B);
    if (A.kind == K::Box) {
        const float r = B.radius + kTouchTolerance;
        return detail::SqDistToBox2D(A, B.center) <= r * r;
    }
    if (B.kind == K::Box) return ShapesTouch(B, A);
    const float r = A.radius + B.radius + kTouchTolerance;
    return (A.center - B.center).x * (A.center - B.center).x +
               (A.center - B.center).y * (A.center - B.center).y <=
           r * r;
}

[[gnu::always_inline]] inline bool RayShape(const ColliderShape& s, bool aligned, const Ray& ray,
                                            float maxT, float& tOut, Vec3& nOut) {
    using detail::ClosestOnSegment;
    using detail::RaySphere;
    const Vec3 o = ray.o, d = ray.d;
    if (s.kind == ColliderShape::Kind::Box) {
        const Vec3 m = o - s.center;
        detail::Slabs slab;
        if (aligned) {
            if (!slab.Clip(m.x, d.x, ray.inv.x, s.half.x, 0) ||
                !slab.Clip(m.y, d.y, ray.inv.y, s.half.y, 1) ||
                !slab.Clip(m.z, d.z, ray.inv.z, s.half.z, 2))
                return false;
        } else {
            const float dx = Dot(d, s.axis[0]), dy = Dot(d, s.axis[1]), dz = Dot(d, s.axis[2]);
            if (!slab.Clip(Dot(m, s.axis[0]), dx, Reciprocal(dx), s.half.x, 0) ||
                !slab.Clip(Dot(m, s.axis[1]), dy, Reciprocal(dy), s.half.y, 1) ||
                !slab.Clip(Dot(m, s.axis[2]), dz, Reciprocal(dz), s.half.z, 2))
                return false;
        }
        if (slab.axis < 0 || slab.tNear < 0 || slab.tNear > maxT) return false;
        tOut = slab.tNear;
        nOut = slab.dAxis > 0 ? -s.axis[slab.axis] : s.axis[slab.axis];
        return true;
    }
    const float r = s.radius;
    if ((o - ClosestOnSegment(o, s.a, s.b)).SqrLength() < r * r) return false;
    float best = kInfinity;
    const Vec3 ba = s.b - s.a;
    const float baba = Dot(ba, ba);
    if (baba > 1e-12f) {
        // The side: solve in the plane across the axis.
        const Vec3 oa = o - s.a;
        const float baoa = Dot(ba, oa), bard = Dot(ba, d);
        const Vec3 op = oa - ba * (baoa / baba);
        const Vec3 dp = d - ba * (bard / baba);
        const float A = Dot(dp, dp), B = Dot(op, dp), C = Dot(op, op) - r * r;
        if (A > 1e-12f) {
            const float disc = B * B - A * C;
            if (disc >= 0) {
                const float t = (-B - std::sqrt(disc)) / A;
                const float y = baoa + t * bard;
                if (t >= 0 && y >= 0 && y <= baba) best = t;
            }
        }
    }
    float t;
    if (RaySphere(o, d, s.a, r, t) && t < best) best = t;
    if (baba > 1e-12f && RaySphere(o, d, s.b, r, t) && t < best) best = t;
    if (best == kInfinity || best > maxT) return false;
    tOut = best;
    const Vec3 p = o + d * best;
    nOut = (p - ClosestOnSegment(p, s.a, s.b)).Normalized();
    if (nOut.SqrLength() == 0) nOut = -d;
    return true;
}

[[gnu::always_inline]] inline bool RayShape(const ColliderShape2D& s, bool aligned, const Ray& ray,
                                            float maxT, float& tOut, Vec2& nOut) {
    using detail::Dot2;
    const Vec2 o{ray.o.x, ray.o.y}, d{ray.d.x, ray.d.y};
    if (s.kind == ColliderShape2D::Kind::Box) {
        const Vec2 m = o - s.center;
        const float dx = aligned ? d.x : Dot2(d, s.axisX), dy = aligned ? d.y : Dot2(d, s.axisY);
        detail::Slabs slab;
        const bool inside = aligned
                                ? slab.Clip(m.x, dx, ray.inv.x, s.half.x, 0) &&
                                      slab.Clip(m.y, dy, ray.inv.y, s.half.y, 1)
                                : slab.Clip(Dot2(m, s.axisX), dx, Reciprocal(dx), s.half.x, 0) &&
                                      slab.Clip(Dot2(m, s.axisY), dy, Reciprocal(dy), s.half.y, 1);
        if (!inside) return false;
        if (slab.tFar < 0) return false;
        if (slab.tNear <= 0) {
            tOut = 0;
            nOut = d * -1.0f;
            return true;
        }
        if (slab.tNear > maxT) return false;
        tOut = slab.tNear;
        const Vec2 n = slab.axis == 0 ? s.axisX : s.axisY;
        nOut = slab.dAxis > 0 ? n * -1.0f : n;
        return true;
    }
    const Vec2 m = o - s.center;
    const float r2 = s.radius * s.radius;
    const float c = Dot2(m, m) - r2;
    if (c <= 0) {
        tOut = 0;
        nOut = d * -1.0f;
        return true;
    }
    const float b = Dot2(m, d);
    if (b > 0) return false;
    const Vec2 perp = m - d * b;
    const float disc = r2 - Dot2(perp, perp);
    if (disc < 0) return false;
    const float t = std::max(-b - std::sqrt(disc), 0.0f);
    if (t > maxT) return false;
    tOut = t;
    const Vec2 p = o + d * t;
    const Vec2 n = p - s.center;
    const float len = n.Length();
    nOut = len > 0 ? n * (1.0f / len) : d * -1.0f;
    return true;
}

}  // namespace geometry
}  // namespace platform
