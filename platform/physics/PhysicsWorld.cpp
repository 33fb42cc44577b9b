#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void RegisterPhysicsComponents() {
    ClassRegistry& r = ClassRegistry::Global();
    r.Register<Collider>("Collider");
    r.Register<BoxCollider, Collider>("BoxCollider");
    r.Register<SphereCollider, Collider>("SphereCollider");
    r.Register<CapsuleCollider, Collider>("CapsuleCollider");
    r.Register<CharacterController, Collider>("CharacterController");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<Collider2D>("Collider2D");
    r.Register<BoxCollider2D, Collider2D>("BoxCollider2D");
    r.Register<CircleCollider2D, Collider2D>("CircleCollider2D");
    r.Register<Rigidbody2D>("Rigidbody2D");
}

namespace {

constexpr float kTouch = PhysicsWorld::kTouchTolerance;
constexpr float kInf = PhysicsWorld::kInfinity;

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
float Get(Vec3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
Vec3 Min(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
float Dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

bool BoundsTouch(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x + kTouch && b.min.x <= a.max.x + kTouch &&
           a.min.y <= b.max.y + kTouch && b.min.y <= a.max.y + kTouch &&
           a.min.z <= b.max.z + kTouch && b.min.z <= a.max.z + kTouch;
}
bool BoundsTouch(const Bounds2D& a, const Bounds2D& b) {
    return a.min.x <= b.max.x + kTouch && b.min.x <= a.max.x + kTouch &&
           a.min.y <= b.max.y + kTouch && b.min.y <= a.max.y + kTouch;
}

// ---------------------------------------------------------------- 3D geometry

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = Dot(ab, ab);
    if (len2 <= 1e-20f) return a;
    return a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Closest points of segments p1q1 and p2q2 (after Ericson, Real-Time Collision Detection).
void ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    constexpr float eps = 1e-20f;
    float s = 0, t = 0;
    if (a <= eps && e <= eps) {
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > 1e-9f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 ToBoxLocal(const ColliderShape& box, Vec3 p) {
    const Vec3 d = p - box.center;
    return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}
Vec3 BoxWorldDirection(const ColliderShape& box, Vec3 v) {
    return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z;
}
Vec3 ClampToBox(Vec3 p, Vec3 h) {
    return {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
}
float SqDistToLocalBox(Vec3 p, Vec3 h) {
    return (p - ClampToBox(p, h)).SqrLength();
}

// The parameter in [0, 1] of the point of segment la + t (lb - la) nearest to the box
// [-h, h] (local coordinates). The squared distance is convex and quadratic between the
// parameters where the segment crosses a face plane, so each piece is solved exactly.
float ClosestSegmentParameterToBox(Vec3 la, Vec3 lb, Vec3 h) {
    const Vec3 d = lb - la;
    float ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        const float di = Get(d, i);
        if (std::fabs(di) < 1e-12f) continue;
        for (float side : {-1.0f, 1.0f}) {
            const float t = (side * Get(h, i) - Get(la, i)) / di;
            if (t <= 0 || t >= 1) continue;
            int k = n++;  // insertion keeps the few parameters sorted
            for (; k > 0 && ts[k - 1] > t; --k) ts[k] = ts[k - 1];
            ts[k] = t;
        }
    }
    float bestT = 0, best = SqDistToLocalBox(la, h);
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = ts[k], hi = ts[k + 1];
        const Vec3 mid = la + d * ((lo + hi) * 0.5f);
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const float m = Get(mid, i), hh = Get(h, i), di = Get(d, i);
            if (m > hh) {
                num += (Get(la, i) - hh) * di;
                den += di * di;
            } else if (m < -hh) {
                num += (Get(la, i) + hh) * di;
                den += di * di;
            }
        }
        const float t = den > 0 ? std::clamp(-num / den, lo, hi) : (lo + hi) * 0.5f;
        for (float candidate : {t, hi}) {
            const float f = SqDistToLocalBox(la + d * candidate, h);
            if (f < best) {
                best = f;
                bestT = candidate;
            }
        }
    }
    return bestT;
}

float SqDistSegmentBox(const ColliderShape& box, Vec3 a, Vec3 b) {
    const Vec3 la = ToBoxLocal(box, a), lb = ToBoxLocal(box, b);
    const float t = ClosestSegmentParameterToBox(la, lb, box.half);
    return SqDistToLocalBox(la + (lb - la) * t, box.half);
}

// Separating axes of two oriented boxes (after Ericson); touching counts.
bool BoxesTouch(const ColliderShape& A, const ColliderShape& B) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(A.axis[i], B.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    const Vec3 tw = B.center - A.center;
    const float t[3] = {Dot(tw, A.axis[0]), Dot(tw, A.axis[1]), Dot(tw, A.axis[2])};
    const float a[3] = {A.half.x, A.half.y, A.half.z};
    const float b[3] = {B.half.x, B.half.y, B.half.z};
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > a[i] + rb + kTouch) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j] + kTouch)
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb + kTouch) return false;
        }
    }
    return true;
}

bool ShapesTouch(const ColliderShape& A, const ColliderShape& B) {
    using K = ColliderShape::Kind;
    if (A.kind == K::Box && B.kind == K::Box) return BoxesTouch(A, B);
    if (A.kind == K::Box) {
        const float r = B.radius + kTouch;
        return SqDistSegmentBox(A, B.a, B.b) <= r * r;
    }
    if (B.kind == K::Box) return ShapesTouch(B, A);
    Vec3 p, q;
    ClosestSegmentSegment(A.a, A.b, B.a, B.b, p, q);
    const float r = A.radius + B.radius + kTouch;
    return (p - q).SqrLength() <= r * r;
}

bool SphereTouches(const ColliderShape& s, Vec3 c, float r) {
    if (s.kind == ColliderShape::Kind::Box) {
        const float rr = r + kTouch;
        return SqDistToLocalBox(ToBoxLocal(s, c), s.half) <= rr * rr;
    }
    const float rr = r + s.radius + kTouch;
    return (c - ClosestOnSegment(c, s.a, s.b)).SqrLength() <= rr * rr;
}

// Entry of a unit ray into a sphere whose volume does not hold the origin.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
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

float Reciprocal(float v) {
    return v != 0 ? 1.0f / v : 0.0f;
}

// A unit ray with the reciprocals of its direction, worked out once per query.
struct Ray {
    Vec3 o, d, inv;
    Ray(Vec3 origin, Vec3 unit)
        : o(origin), d(unit), inv{Reciprocal(unit.x), Reciprocal(unit.y), Reciprocal(unit.z)} {}
};

// A ray clipped to a box's slabs one axis at a time, in scalars; it keeps the axis it
// entered through last and the ray's direction along that axis.
struct Slabs {
    float tNear = -kInf, tFar = kInf;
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

bool IsAxisAligned(const ColliderShape& s) {
    return s.kind == ColliderShape::Kind::Box && s.axis[0] == Vec3{1, 0, 0} &&
           s.axis[1] == Vec3{0, 1, 0} && s.axis[2] == Vec3{0, 0, 1};
}
bool IsAxisAligned(const ColliderShape2D& s) {
    return s.kind == ColliderShape2D::Kind::Box && s.axisX == Vec2{1, 0};
}

// Where a unit ray enters the shape, at most `maxT` ahead. A shape whose volume holds the
// origin is not reported. An axis-aligned box uses the ray's reciprocals as they are.
[[gnu::always_inline]] inline bool RayShape(const ColliderShape& s, bool aligned, const Ray& ray,
                                            float maxT, float& tOut, Vec3& nOut) {
    const Vec3 o = ray.o, d = ray.d;
    if (s.kind == ColliderShape::Kind::Box) {
        const Vec3 m = o - s.center;
        Slabs slab;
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
    float best = kInf;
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
    if (best == kInf || best > maxT) return false;
    tOut = best;
    const Vec3 p = o + d * best;
    nOut = (p - ClosestOnSegment(p, s.a, s.b)).Normalized();
    if (nOut.SqrLength() == 0) nOut = -d;
    return true;
}

// How far, and along which direction, the capsule (a, b, r) must move to leave `s`. True
// while within `skin` of touching; the depth is negative when they are that close apart.
bool CapsulePenetration(Vec3 a, Vec3 b, float r, const ColliderShape& s, float skin, Vec3& normal,
                        float& depth) {
    if (s.kind == ColliderShape::Kind::Capsule) {
        Vec3 p, q;
        ClosestSegmentSegment(a, b, s.a, s.b, p, q);
        const Vec3 diff = p - q;
        const float reach = r + s.radius;
        const float d2 = diff.SqrLength();
        if (d2 >= (reach + skin) * (reach + skin)) return false;
        const float d = std::sqrt(d2);
        if (d > 1e-6f) {
            normal = diff / d;
        } else {
            // Centred on the other axis: leave across it.
            const Vec3 axis =
                (s.b - s.a).SqrLength() > 1e-12f ? (s.b - s.a).Normalized() : Vec3::Right();
            normal = std::fabs(axis.y) < 0.9f ? Cross(Cross(axis, Vec3::Up()), axis).Normalized()
                                              : Cross(axis, Vec3::Right()).Normalized();
            if (normal.y < 0) normal = -normal;
        }
        depth = reach - d;
        return true;
    }
    const Vec3 la = ToBoxLocal(s, a), lb = ToBoxLocal(s, b);
    const float t = ClosestSegmentParameterToBox(la, lb, s.half);
    const Vec3 lp = la + (lb - la) * t;
    const Vec3 diff = lp - ClampToBox(lp, s.half);
    const float d2 = diff.SqrLength();
    if (d2 > 1e-12f) {
        if (d2 >= (r + skin) * (r + skin)) return false;
        const float d = std::sqrt(d2);
        normal = BoxWorldDirection(s, diff / d);
        depth = r - d;
        return true;
    }
    // The axis itself is inside: leave through the face that frees it soonest.
    float best = kInf;
    for (int i = 0; i < 3; ++i)
        for (float side : {-1.0f, 1.0f}) {
            const float need = Get(s.half, i) + r - std::min(side * Get(la, i), side * Get(lb, i));
            if (need < best) {
                best = need;
                normal = s.axis[i] * side;
            }
        }
    depth = best;
    return true;
}

// ---------------------------------------------------------------- 2D geometry

Vec2 ToBoxLocal2D(const ColliderShape2D& s, Vec2 p) {
    const Vec2 d = p - s.center;
    return {Dot2(d, s.axisX), Dot2(d, s.axisY)};
}

float SqDistToBox2D(const ColliderShape2D& box, Vec2 p) {
    const Vec2 l = ToBoxLocal2D(box, p);
    const float dx = std::max(std::fabs(l.x) - box.half.x, 0.0f);
    const float dy = std::max(std::fabs(l.y) - box.half.y, 0.0f);
    return dx * dx + dy * dy;
}

bool Boxes2DTouch(const ColliderShape2D& A, const ColliderShape2D& B) {
    const Vec2 axes[4] = {A.axisX, A.axisY, B.axisX, B.axisY};
    const Vec2 t = B.center - A.center;
    for (const Vec2& u : axes) {
        const float ra =
            A.half.x * std::fabs(Dot2(A.axisX, u)) + A.half.y * std::fabs(Dot2(A.axisY, u));
        const float rb =
            B.half.x * std::fabs(Dot2(B.axisX, u)) + B.half.y * std::fabs(Dot2(B.axisY, u));
        if (std::fabs(Dot2(t, u)) > ra + rb + kTouch) return false;
    }
    return true;
}

bool ShapesTouch(const ColliderShape2D& A, const ColliderShape2D& B) {
    using K = ColliderShape2D::Kind;
    if (A.kind == K::Box && B.kind == K::Box) return Boxes2DTouch(A, B);
    if (A.kind == K::Box) {
        const float r = B.radius + kTouch;
        return SqDistToBox2D(A, B.center) <= r * r;
    }
    if (B.kind == K::Box) return ShapesTouch(B, A);
    const float r = A.radius + B.radius + kTouch;
    return (A.center - B.center).x * (A.center - B.center).x +
               (A.center - B.center).y * (A.center - B.center).y <=
           r * r;
}

// Entry of a unit 2D ray (z unused), at most `maxT` ahead; a shape holding the origin is hit
// at 0.
[[gnu::always_inline]] inline bool RayShape(const ColliderShape2D& s, bool aligned, const Ray& ray,
                                            float maxT, float& tOut, Vec2& nOut) {
    const Vec2 o{ray.o.x, ray.o.y}, d{ray.d.x, ray.d.y};
    if (s.kind == ColliderShape2D::Kind::Box) {
        const Vec2 m = o - s.center;
        const float dx = aligned ? d.x : Dot2(d, s.axisX), dy = aligned ? d.y : Dot2(d, s.axisY);
        Slabs slab;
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

// ---------------------------------------------------------------- the hashed grid

struct CellRange {
    std::int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    friend bool operator==(const CellRange&, const CellRange&) = default;
    std::int64_t Count() const {
        std::int64_t n = 1;
        for (int i = 0; i < 3; ++i) n *= std::int64_t(hi[i]) - lo[i] + 1;
        return n;
    }
};

// floor() without a library call (the baseline instruction set has no rounding
// instruction); `v` is already clamped to the grid's range.
inline std::int32_t FloorToInt(float v) {
    const auto i = std::int32_t(v);
    return float(i) > v ? i - 1 : i;
}

// A uniform grid over 2 or 3 axes whose occupied cells live in an open-addressing hash
// table. Cell k spans [(k - 1/2) size, (k + 1/2) size): cells are centred on multiples of the
// size, so a unit object on whole coordinates sits in one cell. Each cell lists the slots of
// the colliders whose bounds overlap it, the first few inside the table itself so that a
// lookup costs one memory access.
class Grid {
public:
    static constexpr std::uint32_t kInline = 6;

    struct Cell {
        std::uint64_t key;
        std::uint32_t count;
        std::uint32_t spill;  // 1 + index in spills_ once count has passed kInline
        std::uint32_t ids[kInline];
    };

    Grid(float cell, int dims) : dims_(dims) {
        SetCell(cell);
        Clear();
    }

    void SetCell(float cell) {
        cell_ = cell;
        inv_ = 1.0f / cell;
    }
    float CellSize() const { return cell_; }

    void Clear() {
        cells_.assign(64, Empty());
        shift_ = 64 - 6;
        used_ = 0;
        spills_.clear();
        any_ = false;
    }

    // The cells a collider's bounds are listed in. The upper side is open, so bounds that
    // end exactly on a cell border stay out of the next cell; queries pad their own range
    // instead, which keeps touching shapes in view.
    CellRange ColliderRange(Vec3 mn, Vec3 mx) const {
        CellRange r;
        for (int i = 0; i < dims_; ++i) {
            r.lo[i] = Coord(Get(mn, i));
            const float f = Scaled(Get(mx, i));
            std::int32_t hi = FloorToInt(f);
            if (float(hi) == f) --hi;
            r.hi[i] = std::max(hi, r.lo[i]);
        }
        return r;
    }
    // The cells a query box must look at: closed and padded by the touching tolerance.
    CellRange QueryRange(Vec3 mn, Vec3 mx) const {
        const float pad = kTouch + cell_ * 1e-5f;
        CellRange r;
        for (int i = 0; i < dims_; ++i) {
            r.lo[i] = Coord(Get(mn, i) - pad);
            r.hi[i] = Coord(Get(mx, i) + pad);
        }
        return r;
    }

    void Insert(std::uint32_t id, const CellRange& r) {
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z) Push(FindOrAdd(x, y, z), id);
        for (int i = 0; i < 3; ++i) {
            occLo_[i] = any_ ? std::min(occLo_[i], r.lo[i]) : r.lo[i];
            occHi_[i] = any_ ? std::max(occHi_[i], r.hi[i]) : r.hi[i];
        }
        any_ = true;
    }

    void Remove(std::uint32_t id, const CellRange& r) {
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
                    Cell* c = const_cast<Cell*>(Find(x, y, z));
                    if (!c) continue;
                    for (std::uint32_t k = 0; k < c->count; ++k) {
                        if (At(*c, k) != id) continue;
                        At(*c, k) = At(*c, c->count - 1);
                        if (--c->count >= kInline) spills_[c->spill - 1].pop_back();
                        break;
                    }
                }
    }

    // Calls `f(id)` for each collider listed in the cell until it returns false.
    template <class F>
    bool Each(const Cell& c, F&& f) const {
        const std::uint32_t n = std::min(c.count, kInline);
        for (std::uint32_t k = 0; k < n; ++k)
            if (!f(c.ids[k])) return false;
        if (c.count > kInline)
            for (std::uint32_t id : spills_[c.spill - 1])
                if (!f(id)) return false;
        return true;
    }

    // Calls `f(id)` for the colliders of every cell in the range (an id may come more than
    // once) until it returns false.
    template <class F>
    bool ForEach(const CellRange& r, F&& f) const {
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                    if (const Cell* c = Find(x, y, z))
                        if (!Each(*c, f)) return false;
        return true;
    }

    // Walks the cells a unit ray crosses between t0 and t1 in order (clipped to the cells
    // ever occupied), calling `visit(cell, tExit)` for each occupied one until it returns
    // false; tExit is where the ray leaves that cell.
    template <class F>
    void Walk(Vec3 o, Vec3 d, float t0, float t1, F&& visit) const {
        if (!any_) return;
        const float od[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
        for (int i = 0; i < dims_; ++i) {
            const float lo = (float(occLo_[i]) - 0.5f) * cell_;
            const float hi = (float(occHi_[i]) + 0.5f) * cell_;
            if (std::fabs(dd[i]) < 1e-12f) {
                if (od[i] < lo || od[i] > hi) return;
                continue;
            }
            float ta = (lo - od[i]) / dd[i], tb = (hi - od[i]) / dd[i];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (!(t0 <= t1)) return;
        std::int32_t c[3] = {0, 0, 0}, step[3] = {0, 0, 0};
        float next[3] = {kInf, kInf, kInf}, delta[3] = {kInf, kInf, kInf};
        for (int i = 0; i < dims_; ++i) {
            c[i] = std::clamp(Coord(od[i] + dd[i] * t0), occLo_[i], occHi_[i]);
            if (dd[i] > 1e-12f) {
                step[i] = 1;
                next[i] = ((float(c[i]) + 0.5f) * cell_ - od[i]) / dd[i];
                delta[i] = cell_ / dd[i];
            } else if (dd[i] < -1e-12f) {
                step[i] = -1;
                next[i] = ((float(c[i]) - 0.5f) * cell_ - od[i]) / dd[i];
                delta[i] = -cell_ / dd[i];
            }
        }
        // One scalar per axis: indexing small arrays by the axis in the loop stalls on
        // store forwarding.
        std::int32_t cx = c[0], cy = c[1], cz = c[2];
        float nx = next[0], ny = next[1], nz = next[2];
        auto cellDone = [&](float crossing) {
            const Cell* cell = Find(cx, cy, cz);
            return (!cell || visit(*cell, std::min(crossing, t1))) && crossing <= t1;
        };
        for (;;) {
            if (nx <= ny && nx <= nz) {
                if (!cellDone(nx)) return;
                cx += step[0];
                if (cx < occLo_[0] || cx > occHi_[0]) return;
                nx += delta[0];
            } else if (ny <= nz) {
                if (!cellDone(ny)) return;
                cy += step[1];
                if (cy < occLo_[1] || cy > occHi_[1]) return;
                ny += delta[1];
            } else {
                if (!cellDone(nz)) return;
                cz += step[2];
                if (cz < occLo_[2] || cz > occHi_[2]) return;
                nz += delta[2];
            }
        }
    }

private:
    static constexpr std::int32_t kBias = 1 << 20;
    static constexpr std::int32_t kLimit = kBias - 1;
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    static Cell Empty() { return Cell{kEmpty, 0, 0, {}}; }

    // Position in cell units, clamped to the grid's range (NaN goes to its lower end).
    float Scaled(float v) const {
        const float f = v * inv_ + 0.5f;
        if (!(f >= -float(kLimit))) return -float(kLimit);
        return f > float(kLimit) ? float(kLimit) : f;
    }
    std::int32_t Coord(float v) const { return FloorToInt(Scaled(v)); }

    static std::uint64_t Key(std::int32_t x, std::int32_t y, std::int32_t z) {
        return std::uint64_t(x + kBias) << 42 | std::uint64_t(y + kBias) << 21 |
               std::uint64_t(z + kBias);
    }
    // Runs of four cells along X share a group of neighbouring slots, so a ray or a box
    // walking along X touches few cache lines.
    std::size_t SlotOf(std::uint64_t key) const {
        const std::uint64_t group = key >> 44 << 44 | (key & ((std::uint64_t(1) << 42) - 1));
        const std::size_t base =
            std::size_t((group * 0x9E3779B97F4A7C15ull) >> shift_) & ~std::size_t(3);
        return base | std::size_t(key >> 42 & 3);
    }

    // The cell, or nullptr when it holds nothing.
    const Cell* Find(std::int32_t x, std::int32_t y, std::int32_t z) const {
        const std::uint64_t key = Key(x, y, z);
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = SlotOf(key);; i = (i + 1) & mask) {
            const Cell& c = cells_[i];
            if (c.key == key) return c.count ? &c : nullptr;
            if (c.key == kEmpty) return nullptr;
        }
    }
    Cell& FindOrAdd(std::int32_t x, std::int32_t y, std::int32_t z) {
        if ((used_ + 1) * 2 > cells_.size()) Grow();
        const std::uint64_t key = Key(x, y, z);
        const std::size_t mask = cells_.size() - 1;
        for (std::size_t i = SlotOf(key);; i = (i + 1) & mask) {
            Cell& c = cells_[i];
            if (c.key == key) return c;
            if (c.key == kEmpty) {
                c.key = key;
                ++used_;
                return c;
            }
        }
    }
    void Grow() {
        std::vector<Cell> old = std::move(cells_);
        cells_.assign(old.size() * 2, Empty());
        --shift_;
        const std::size_t mask = cells_.size() - 1;
        for (const Cell& c : old) {
            if (c.key == kEmpty) continue;
            std::size_t i = SlotOf(c.key);
            while (cells_[i].key != kEmpty) i = (i + 1) & mask;
            cells_[i] = c;
        }
    }

    std::uint32_t& At(Cell& c, std::uint32_t k) {
        return k < kInline ? c.ids[k] : spills_[c.spill - 1][k - kInline];
    }
    void Push(Cell& c, std::uint32_t id) {
        if (c.count < kInline) {
            c.ids[c.count++] = id;
            return;
        }
        if (c.spill == 0) {  // spill lists are numbered from 1; 0 is none
            spills_.emplace_back();
            c.spill = std::uint32_t(spills_.size());
        }
        ++c.count;
        spills_[c.spill - 1].push_back(id);
    }

    float cell_ = 1, inv_ = 1;
    int dims_;
    std::vector<Cell> cells_;  // the hash table; cells stay once made (an empty one is cheap)
    int shift_ = 58;
    std::size_t used_ = 0;
    std::vector<std::vector<std::uint32_t>> spills_;
    bool any_ = false;
    std::int32_t occLo_[3] = {0, 0, 0}, occHi_[3] = {0, 0, 0};
};

// Colliders covering more cells than this are kept in a short list every query checks.
constexpr std::int64_t kMaxCellsPerCollider = 64;
// Query ranges larger than this look at every collider instead of every cell.
constexpr std::int64_t kMaxQueryCells = 4096;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
}

// Whether `object` is `root` or below it.
bool InSubtree(const SceneObject* object, const SceneObject* root) {
    for (const SceneObject* o = object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

// Sends a contact-begin callback to every component of `self`'s object; components or
// colliders destroyed meanwhile are skipped.
template <class C, class F>
void SendToObject(const Ref<C>& self, const Ref<C>& other, const char* step, F call) {
    C* s = self.Get();
    if (!s) return;
    std::vector<Ref<Component>> targets;
    for (Component* c : s->Object().template GetComponents<Component>()) targets.emplace_back(*c);
    for (const Ref<Component>& target : targets) {
        Component* c = target.Get();
        C* o = other.Get();
        if (!c || !o) continue;
        Scene::Guarded(*c, step, [&] { call(*c, *o); });
    }
}

// ---------------------------------------------------------------- argument checks

bool CheckRay(const char* query, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit) {
    const char* problem = nullptr;
    if (!Finite(origin))
        problem = "the origin is not finite";
    else if (!Finite(direction))
        problem = "the direction is not finite";
    else if (direction.SqrLength() < 1e-24f)
        problem = "the direction is zero";
    else if (std::isnan(maxDistance) || maxDistance < 0)
        problem = "the maximum distance is negative or not a number";
    if (problem) {
        Log::Error(std::string(query) + ": " + problem + "; nothing is hit");
        return false;
    }
    unit = direction.Normalized();
    return true;
}

bool CheckRay(const char* query, Vec2 origin, Vec2 direction, float maxDistance, Vec2& unit) {
    Vec3 u;
    if (!CheckRay(query, {origin.x, origin.y, 0}, {direction.x, direction.y, 0}, maxDistance, u))
        return false;
    unit = {u.x, u.y};
    return true;
}

bool CheckSphereArguments(const char* query, Vec3 center, float radius) {
    const char* problem = nullptr;
    if (!Finite(center))
        problem = "the centre is not finite";
    else if (!std::isfinite(radius) || radius < 0)
        problem = "the radius is negative or not finite";
    if (problem) {
        Log::Error(std::string(query) + ": " + problem + "; nothing overlaps");
        return false;
    }
    return true;
}

bool InMask(LayerMask mask, const SceneObject* object) {
    return mask.value == LayerMask::All().value || mask.Contains(object->layer);
}

// ---------------------------------------------------------------- the two worlds

// What tells the 3D world from the 2D one, for the index and the queries that are written
// once for both. The grid always works in three coordinates; a 2D point sits at z = 0.
struct World3 {
    static constexpr int kDims = 3;
    using Vec = Vec3;
    using Box = Bounds;
    using Shape = ColliderShape;
    using Collider = platform::Collider;
    using Hit = RaycastHit;
    static constexpr const char* kTriggerStep = "OnTriggerEnter";
    static constexpr const char* kCollisionStep = "OnCollisionEnter";

    static Vec3 Lift(Vec3 v) { return v; }
    static void Enter(Component& c, Collider& other, bool trigger) {
        if (trigger)
            c.OnTriggerEnter(other);
        else
            c.OnCollisionEnter(other);
    }
};

struct World2 {
    static constexpr int kDims = 2;
    using Vec = Vec2;
    using Box = Bounds2D;
    using Shape = ColliderShape2D;
    using Collider = Collider2D;
    using Hit = RaycastHit2D;
    static constexpr const char* kTriggerStep = "OnTriggerEnter2D";
    static constexpr const char* kCollisionStep = "OnCollisionEnter2D";

    static Vec3 Lift(Vec2 v) { return {v.x, v.y, 0}; }
    static void Enter(Component& c, Collider& other, bool trigger) {
        if (trigger)
            c.OnTriggerEnter2D(other);
        else
            c.OnCollisionEnter2D(other);
    }
};

// A collider as the index keeps it. What a query reads comes first, so that a candidate
// costs as few cache lines as possible.
template <class W>
struct Proxy {
    std::uint32_t stamp = 0;  // last query that looked at it
    std::uint32_t sequence = 0;
    typename W::Box box;
    typename W::Shape shape;
    typename W::Collider* collider = nullptr;  // null for a free slot
    SceneObject* object = nullptr;
    CellRange cells;
    bool big = false;
    bool body = false;     // a character controller (3D only)
    bool aligned = false;  // an unrotated box
};

// A hit before sorting: distance, then creation order.
template <class W>
struct Found {
    float t;
    std::uint32_t sequence;
    std::uint32_t id;
    typename W::Vec normal;
    friend bool operator<(const Found& a, const Found& b) {
        return a.t != b.t ? a.t < b.t : a.sequence < b.sequence;
    }
};

template <class W>
struct Pair {
    std::uint64_t key;
    typename W::Collider* a;
    typename W::Collider* b;
};

// One world's part of the index: the proxies (free slots are reused), the grid and the short
// list of big colliders.
template <class W>
struct Layer {
    using Box = typename W::Box;

    explicit Layer(float cell) : grid(cell, W::kDims) {}

    std::uint32_t NextStamp() {
        if (++stamp == 0) {
            for (Proxy<W>& p : proxies) p.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }

    std::uint32_t Allocate() {
        if (!free.empty()) {
            const std::uint32_t id = free.back();
            free.pop_back();
            return id;
        }
        proxies.emplace_back();
        return std::uint32_t(proxies.size() - 1);
    }

    CellRange CellsOf(const Box& b) const {
        return grid.ColliderRange(W::Lift(b.min), W::Lift(b.max));
    }
    static bool IsBig(const Box& b, const CellRange& cells) {
        return !Finite(b.min) || !Finite(b.max) || cells.Count() > kMaxCellsPerCollider;
    }

    void Place(std::uint32_t id) {
        Proxy<W>& p = proxies[id];
        p.cells = CellsOf(p.box);
        p.big = IsBig(p.box, p.cells);
        if (p.big)
            big.push_back(id);
        else
            grid.Insert(id, p.cells);
    }
    void Unplace(std::uint32_t id) {
        Proxy<W>& p = proxies[id];
        if (p.big)
            big.erase(std::find(big.begin(), big.end(), id));
        else
            grid.Remove(id, p.cells);
    }

    // Lists every collider again for a new cell size.
    void Rebuild(float cell) {
        grid.Clear();
        grid.SetCell(cell);
        big.clear();
        for (std::uint32_t id = 0; id < proxies.size(); ++id)
            if (proxies[id].collider) Place(id);
    }

    // Calls `test(id)` once for each collider whose cells the box covers (and the big ones);
    // stops when it returns false.
    template <class F>
    bool Candidates(const Box& box, F&& test) {
        const std::uint32_t s = NextStamp();
        auto once = [&](std::uint32_t id) {
            Proxy<W>& p = proxies[id];
            if (p.stamp == s) return true;
            p.stamp = s;
            return test(id);
        };
        for (std::uint32_t id : big)
            if (!once(id)) return false;
        const CellRange r = grid.QueryRange(W::Lift(box.min), W::Lift(box.max));
        if (!Finite(box.min) || !Finite(box.max) || r.Count() > kMaxQueryCells) {
            for (std::uint32_t id = 0; id < proxies.size(); ++id)
                if (proxies[id].collider && !proxies[id].big && !once(id)) return false;
            return true;
        }
        return grid.ForEach(r, once);
    }

    Grid grid;
    std::vector<Proxy<W>> proxies;
    std::vector<std::uint32_t> free, big;
    std::size_t live = 0;
    std::uint32_t stamp = 0;
    std::vector<std::uint64_t> touching;  // pairs touching at the last contact step, sorted
    std::vector<Found<W>> found;
};

// Calls `f(id)` for each collider whose bounds touch `query`, whose shape `touches` and whose
// layer is in the mask, until it returns false.
template <class W, class T, class F>
bool EachOverlap(Layer<W>& x, const typename W::Box& query, LayerMask mask, T&& touches, F&& f) {
    return x.Candidates(query, [&](std::uint32_t id) {
        const Proxy<W>& p = x.proxies[id];
        if (!BoundsTouch(p.box, query) || !touches(p) || !InMask(mask, p.object)) return true;
        return f(id);
    });
}

Bounds SphereBounds(Vec3 center, float radius) {
    const Vec3 r{radius, radius, radius};
    return {center - r, center + r};
}

template <class W>
void SendContacts(
    const std::vector<std::pair<Ref<typename W::Collider>, Ref<typename W::Collider>>>& begun) {
    for (const auto& [a, b] : begun) {
        const auto* ca = a.Get();
        const auto* cb = b.Get();
        if (!ca || !cb) continue;
        const bool trigger = ca->isTrigger || cb->isTrigger;
        const char* step = trigger ? W::kTriggerStep : W::kCollisionStep;
        auto call = [trigger](Component& c, typename W::Collider& other) {
            W::Enter(c, other, trigger);
        };
        SendToObject(a, b, step, call);
        SendToObject(b, a, step, call);
    }
}

}  // namespace

// ---------------------------------------------------------------- the index

struct PhysicsWorld::Index {
    explicit Index(float cell) : d3(cell), d2(cell) {}

    template <class W>
    Layer<W>& Of() {
        if constexpr (W::kDims == 3)
            return d3;
        else
            return d2;
    }

    Layer<World3> d3;
    Layer<World2> d2;
    std::vector<Rigidbody*> bodies3;
    std::vector<Rigidbody2D*> bodies2;
    std::vector<Collider*> controllers;
    std::vector<std::uint32_t> scratch;
};

// ---------------------------------------------------------------- bookkeeping

PhysicsWorld::PhysicsWorld(float cellSize) : index_(std::make_unique<Index>(cellSize)) {}

PhysicsWorld::~PhysicsWorld() {
    auto detach = [](auto& layer) {
        for (auto& p : layer.proxies)
            if (p.collider) {
                p.collider->world_ = nullptr;
                p.collider->proxy_ = -1;
            }
    };
    detach(index_->d3);
    detach(index_->d2);
    for (Rigidbody* b : index_->bodies3) b->world_ = nullptr;
    for (Rigidbody2D* b : index_->bodies2) b->world_ = nullptr;
}

std::uint32_t PhysicsWorld::NextSequence() {
    static std::uint32_t next = 0;
    return ++next;
}

PhysicsWorld* PhysicsWorld::Of(const SceneObject& object) {
    Scene* scene = object.GetScene();
    Engine* engine = scene ? scene->GetEngine() : nullptr;
    return engine ? &engine->Physics() : nullptr;
}

float PhysicsWorld::CellSize() const {
    return index_->d3.grid.CellSize();
}

void PhysicsWorld::SetCellSize(float size) {
    if (!(size > 0) || !std::isfinite(size)) {
        Log::Error("PhysicsWorld.SetCellSize: " + std::to_string(size) +
                   " is not a positive size; the cell size stays " + std::to_string(CellSize()));
        return;
    }
    index_->d3.Rebuild(size);
    index_->d2.Rebuild(size);
}

std::size_t PhysicsWorld::ColliderCount() const {
    return index_->d3.live;
}
std::size_t PhysicsWorld::Collider2DCount() const {
    return index_->d2.live;
}

template <class W>
void PhysicsWorld::AddIn(typename W::Collider& c) {
    if (c.world_) return;
    typename W::Shape shape;
    if (!c.BuildShape(shape)) return;
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t id = x.Allocate();
    Proxy<W>& p = x.proxies[id];
    p = {};
    p.collider = &c;
    p.object = &c.Object();
    p.sequence = c.sequence_;
    p.shape = shape;
    p.aligned = IsAxisAligned(shape);
    p.box = shape.GetBounds();
    if constexpr (W::kDims == 3) p.body = c.IsBody();
    x.Place(id);
    ++x.live;
    c.world_ = this;
    c.proxy_ = std::int32_t(id);
    c.syncEpoch_ = epoch_;
    if (p.body) {
        if constexpr (W::kDims == 3) index_->controllers.push_back(&c);
    }
}

template <class W>
void PhysicsWorld::RemoveIn(typename W::Collider& c) {
    if (c.world_ != this) return;
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t id = std::uint32_t(c.proxy_);
    x.Unplace(id);
    if (x.proxies[id].body) {
        if constexpr (W::kDims == 3) std::erase(index_->controllers, &c);
    }
    x.proxies[id].collider = nullptr;
    x.free.push_back(id);
    --x.live;
    c.world_ = nullptr;
    c.proxy_ = -1;
}

template <class W>
void PhysicsWorld::ReindexIn(typename W::Collider& c) {
    if (c.world_ != this) return;
    typename W::Shape shape;
    if (!c.BuildShape(shape)) {
        RemoveIn<W>(c);
        return;
    }
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t id = std::uint32_t(c.proxy_);
    Proxy<W>& p = x.proxies[id];
    p.shape = shape;
    p.aligned = IsAxisAligned(shape);
    p.box = shape.GetBounds();
    const CellRange cells = x.CellsOf(p.box);
    const bool big = Layer<W>::IsBig(p.box, cells);
    if (big == p.big && (big || cells == p.cells)) return;
    x.Unplace(id);
    x.Place(id);
}

void PhysicsWorld::Add(Collider& c) {
    AddIn<World3>(c);
}
void PhysicsWorld::Remove(Collider& c) {
    RemoveIn<World3>(c);
}
void PhysicsWorld::Reindex(Collider& c) {
    ReindexIn<World3>(c);
}
void PhysicsWorld::Add(Collider2D& c) {
    AddIn<World2>(c);
}
void PhysicsWorld::Remove(Collider2D& c) {
    RemoveIn<World2>(c);
}
void PhysicsWorld::Reindex(Collider2D& c) {
    ReindexIn<World2>(c);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.world_) return;
    index_->bodies3.push_back(&b);
    b.world_ = this;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.world_ != this) return;
    std::erase(index_->bodies3, &b);
    b.world_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody2D& b) {
    if (b.world_) return;
    index_->bodies2.push_back(&b);
    b.world_ = this;
}

void PhysicsWorld::RemoveBody(Rigidbody2D& b) {
    if (b.world_ != this) return;
    std::erase(index_->bodies2, &b);
    b.world_ = nullptr;
}

void PhysicsWorld::Sync() {
    if (!scene_) return;
    const std::vector<SceneObject*>& moved = scene_->TakeMovedObjects();
    if (moved.empty() || (index_->d3.live == 0 && index_->d2.live == 0)) return;
    if (++epoch_ == 0) epoch_ = 1;
    for (SceneObject* o : moved) RefreshTree(*o);
}

void PhysicsWorld::RefreshTree(SceneObject& object) {
    // Colliders below an inactive object are out of the world already.
    if (!object.ActiveInHierarchy()) return;
    auto refresh = [this](auto& c) {
        if (c.world_ == this && c.syncEpoch_ != epoch_) {
            c.syncEpoch_ = epoch_;
            Reindex(c);
        }
    };
    for (const auto& owned : object.Components()) {
        Component* c = owned.get();
        if (auto* c3 = dynamic_cast<Collider*>(c))
            refresh(*c3);
        else if (auto* c2 = dynamic_cast<Collider2D*>(c))
            refresh(*c2);
    }
    for (SceneObject* child : object.Children()) RefreshTree(*child);
}

// ---------------------------------------------------------------- ray queries

template <class W>
bool PhysicsWorld::RaycastIn(const char* query, typename W::Vec origin, typename W::Vec direction,
                             typename W::Hit& hit, float maxDistance, LayerMask mask) {
    hit = {};
    typename W::Vec d;
    if (!CheckRay(query, origin, direction, maxDistance, d)) return false;
    Sync();
    const Ray ray(W::Lift(origin), W::Lift(d));
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t s = x.NextStamp();
    float best = maxDistance;
    std::uint32_t bestSequence = 0;
    const Proxy<W>* found = nullptr;
    typename W::Vec bestNormal;
    auto test = [&](std::uint32_t id) {
        Proxy<W>& p = x.proxies[id];
        if (p.stamp == s) return true;
        p.stamp = s;
        float t;
        typename W::Vec n;
        if (!RayShape(p.shape, p.aligned, ray, best, t, n)) return true;
        if (found && t == best && p.sequence > bestSequence) return true;
        if (!InMask(mask, p.object)) return true;
        best = t;
        bestSequence = p.sequence;
        bestNormal = n;
        found = &p;
        return true;
    };
    for (std::uint32_t id : x.big) test(id);
    // A hit inside the cells walked so far is nearer than anything further cells can hold.
    x.grid.Walk(ray.o, ray.d, 0, maxDistance, [&](const Grid::Cell& cell, float exit) {
        x.grid.Each(cell, test);
        return !(found && best <= exit);
    });
    if (!found) return false;
    hit = {found->collider, found->object, origin + d * best, bestNormal, best};
    return true;
}

template <class W>
std::size_t PhysicsWorld::RaycastAllIn(const char* query, typename W::Vec origin,
                                       typename W::Vec direction, std::vector<typename W::Hit>& out,
                                       float maxDistance, LayerMask mask) {
    out.clear();
    typename W::Vec d;
    if (!CheckRay(query, origin, direction, maxDistance, d)) return 0;
    Sync();
    const Ray ray(W::Lift(origin), W::Lift(d));
    Layer<W>& x = index_->Of<W>();
    const std::uint32_t s = x.NextStamp();
    x.found.clear();
    auto test = [&](std::uint32_t id) {
        Proxy<W>& p = x.proxies[id];
        if (p.stamp == s) return true;
        p.stamp = s;
        float t;
        typename W::Vec n;
        if (RayShape(p.shape, p.aligned, ray, maxDistance, t, n) && InMask(mask, p.object))
            x.found.push_back({t, p.sequence, id, n});
        return true;
    };
    for (std::uint32_t id : x.big) test(id);
    x.grid.Walk(ray.o, ray.d, 0, maxDistance,
                [&](const Grid::Cell& cell, float) { return x.grid.Each(cell, test); });
    // The walk finds hits nearly in order; most of the time there is nothing to sort.
    if (!std::is_sorted(x.found.begin(), x.found.end())) std::sort(x.found.begin(), x.found.end());
    for (const Found<W>& f : x.found) {
        const Proxy<W>& p = x.proxies[f.id];
        out.push_back({p.collider, p.object, origin + d * f.t, f.normal, f.t});
    }
    return out.size();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask) {
    return RaycastIn<World3>("Physics.Raycast", origin, direction, hit, maxDistance, mask);
}

std::size_t PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                                     float maxDistance, LayerMask mask) {
    return RaycastAllIn<World3>("Physics.RaycastAll", origin, direction, out, maxDistance, mask);
}

bool PhysicsWorld::Raycast2D(Vec2 origin, Vec2 direction, RaycastHit2D& hit, float maxDistance,
                             LayerMask mask) {
    return RaycastIn<World2>("Physics2D.Raycast", origin, direction, hit, maxDistance, mask);
}

std::size_t PhysicsWorld::RaycastAll2D(Vec2 origin, Vec2 direction, std::vector<RaycastHit2D>& out,
                                       float maxDistance, LayerMask mask) {
    return RaycastAllIn<World2>("Physics2D.RaycastAll", origin, direction, out, maxDistance, mask);
}

// ---------------------------------------------------------------- overlap queries

std::size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                        LayerMask mask) {
    out.clear();
    if (!CheckSphereArguments("Physics.OverlapSphere", center, radius)) return 0;
    Sync();
    Layer<World3>& x = index_->d3;
    x.found.clear();
    EachOverlap(
        x, SphereBounds(center, radius), mask,
        [&](const Proxy<World3>& p) { return SphereTouches(p.shape, center, radius); },
        [&](std::uint32_t id) {
            x.found.push_back({0, x.proxies[id].sequence, id, {}});
            return true;
        });
    std::sort(x.found.begin(), x.found.end());
    for (const Found<World3>& f : x.found) out.push_back(x.proxies[f.id].collider);
    return out.size();
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask) {
    if (!CheckSphereArguments("Physics.CheckSphere", center, radius)) return false;
    Sync();
    return !EachOverlap(
        index_->d3, SphereBounds(center, radius), mask,
        [&](const Proxy<World3>& p) { return SphereTouches(p.shape, center, radius); },
        [](std::uint32_t) { return false; });
}

Collider2D* PhysicsWorld::OverlapBox2D(Vec2 center, Vec2 size, LayerMask mask) {
    if (!Finite(center) || !Finite(size) || size.x < 0 || size.y < 0) {
        Log::Error(
            "Physics2D.OverlapBox: the centre or size is not finite, or the size is "
            "negative; nothing overlaps");
        return nullptr;
    }
    Sync();
    ColliderShape2D box;
    box.kind = ColliderShape2D::Kind::Box;
    box.center = center;
    box.half = size * 0.5f;
    const Proxy<World2>* first = nullptr;
    EachOverlap(
        index_->d2, Bounds2D{center - box.half, center + box.half}, mask,
        [&](const Proxy<World2>& p) {
            return !(first && p.sequence > first->sequence) && ShapesTouch(box, p.shape);
        },
        [&](std::uint32_t id) {
            first = &index_->d2.proxies[id];
            return true;
        });
    return first ? first->collider : nullptr;
}

// ---------------------------------------------------------------- contacts

template <class W>
auto PhysicsWorld::BegunContacts(std::vector<SceneObject*> bodies) {
    using C = typename W::Collider;
    Layer<W>& x = index_->Of<W>();
    // Pairs touching now, each once, found from the body objects' colliders.
    std::sort(bodies.begin(), bodies.end());
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    std::vector<Pair<W>> now;
    for (SceneObject* o : bodies)
        for (const auto& owned : o->Components()) {
            auto* c = dynamic_cast<C*>(owned.get());
            if (!c || c->world_ != this) continue;
            const Proxy<W> self = x.proxies[std::size_t(c->proxy_)];
            x.Candidates(self.box, [&](std::uint32_t id) {
                const Proxy<W>& p = x.proxies[id];
                if (p.object == o) return true;
                if (BoundsTouch(self.box, p.box) && ShapesTouch(self.shape, p.shape))
                    now.push_back({PairKey(self.sequence, p.sequence),
                                   self.sequence < p.sequence ? c : p.collider,
                                   self.sequence < p.sequence ? p.collider : c});
                return true;
            });
        }
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    now.erase(std::unique(now.begin(), now.end(),
                          [](const auto& a, const auto& b) { return a.key == b.key; }),
              now.end());

    // The ones that began, in a fixed order.
    std::vector<std::pair<Ref<C>, Ref<C>>> begun;
    std::vector<std::uint64_t> keys;
    for (const Pair<W>& p : now) {
        keys.push_back(p.key);
        if (!std::binary_search(x.touching.begin(), x.touching.end(), p.key))
            begun.emplace_back(Ref<C>(*p.a), Ref<C>(*p.b));
    }
    x.touching.swap(keys);
    return begun;
}

void PhysicsWorld::StepContacts() {
    Sync();
    Index& x = *index_;
    std::vector<SceneObject*> bodies3, bodies2;
    for (Rigidbody* b : x.bodies3) bodies3.push_back(&b->Object());
    for (Collider* c : x.controllers) bodies3.push_back(&c->Object());
    for (Rigidbody2D* b : x.bodies2) bodies2.push_back(&b->Object());
    // Both worlds' pairs are found before any callback, since callbacks may change anything.
    const auto begun3 = BegunContacts<World3>(std::move(bodies3));
    const auto begun2 = BegunContacts<World2>(std::move(bodies2));
    SendContacts<World3>(begun3);
    SendContacts<World2>(begun2);
}

// ---------------------------------------------------------------- character controller

Vec3 PhysicsWorld::SlideCapsule(CharacterController& controller, Vec3 motion,
                                CollisionFlags& flags) {
    flags = CollisionFlags::None;
    Sync();
    if (controller.world_ != this) return {};
    Layer<World3>& x = index_->d3;
    std::vector<std::uint32_t>& scratch = index_->scratch;
    const ColliderShape self = x.proxies[std::size_t(controller.proxy_)].shape;
    const SceneObject* owner = &controller.Object();
    Vec3 a = self.a, b = self.b;
    const float r = self.radius;
    // Steps short enough that a thin wall cannot be skipped over.
    const float stepLength = std::max(r * 0.5f, 1e-3f);
    const int steps = std::clamp(int(std::ceil(motion.Length() / stepLength)), 1, 256);
    const Vec3 piece = motion / float(steps);
    constexpr float kSkin = 1e-3f;
    for (int step = 0; step < steps; ++step) {
        a += piece;
        b += piece;
        for (int pass = 0; pass < 4; ++pass) {
            const Vec3 reach{r + kSkin, r + kSkin, r + kSkin};
            const Bounds box{Min(a, b) - reach, Max(a, b) + reach};
            scratch.clear();
            x.Candidates(box, [&](std::uint32_t id) {
                const Proxy<World3>& p = x.proxies[id];
                if (!p.collider->isTrigger && BoundsTouch(box, p.box) &&
                    !InSubtree(p.object, owner))
                    scratch.push_back(id);
                return true;
            });
            bool pushed = false;
            for (std::uint32_t id : scratch) {
                Vec3 n;
                float depth;
                if (!CapsulePenetration(a, b, r, x.proxies[id].shape, kSkin, n, depth)) continue;
                flags = flags | (n.y > 0.5f    ? CollisionFlags::Below
                                 : n.y < -0.5f ? CollisionFlags::Above
                                               : CollisionFlags::Sides);
                if (depth <= 1e-6f) continue;
                a += n * depth;
                b += n * depth;
                pushed = true;
            }
            if (!pushed) break;
        }
    }
    return a - self.a;
}

}  // namespace platform
