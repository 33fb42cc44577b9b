#include "platform/physics/ShapeGeometry.h"

namespace platform {

Bounds ColliderShape::GetBounds() const {
    if (kind == Kind::Box) {
        Vec3 e;
        for (int i = 0; i < 3; ++i) {
            const Vec3 extent = axis[i] * (i == 0 ? half.x : i == 1 ? half.y : half.z);
            e += Vec3{std::fabs(extent.x), std::fabs(extent.y), std::fabs(extent.z)};
        }
        return {center - e, center + e};
    }
    const Vec3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const Vec3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    const Vec3 r{radius, radius, radius};
    return {lo - r, hi + r};
}

Bounds2D ColliderShape2D::GetBounds() const {
    if (kind == Kind::Box) {
        const Vec2 e{std::fabs(axisX.x) * half.x + std::fabs(axisY.x) * half.y,
                     std::fabs(axisX.y) * half.x + std::fabs(axisY.y) * half.y};
        return {center - e, center + e};
    }
    const Vec2 r{radius, radius};
    return {center - r, center + r};
}

namespace geometry {
namespace {

using detail::ClampToBox;
using detail::ClosestOnSegment;
using detail::SqDistToLocalBox;
using detail::ToBoxLocal;

constexpr float kTouch = kTouchTolerance;
constexpr float kInf = kInfinity;

float Get(Vec3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace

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

namespace {

Vec3 BoxWorldDirection(const ColliderShape& box, Vec3 v) {
    return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z;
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

}  // namespace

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

bool CapsuleSweep(Vec3 a, Vec3 b, float r, Vec3 motion, const ColliderShape& s, float& tOut,
                  Vec3& nOut) {
    // The gap between two convex shapes is a convex function of how far one has moved along a
    // line, so Newton steps from the start never pass its first zero: each step lands on the
    // tangent's zero, which lies at or before the contact. Flat faces take one step.
    const float length = motion.Length();
    if (!(length > 0)) return false;
    // A motion this close to parallel to the surface slides along it rather than into it.
    const float minApproach = length * 1e-5f;
    float t = 0;
    for (int i = 0; i < 32; ++i) {
        Vec3 n;
        float depth;
        CapsulePenetration(a + motion * t, b + motion * t, r, s, kInf, n, depth);
        const float approach = -Dot(motion, n);
        if (approach <= minApproach) return false;  // the gap no longer shrinks
        const float gap = -depth;
        if (gap <= kTouch) {
            tOut = t;
            nOut = n;
            return true;
        }
        t += gap / approach;
        if (t > 1) return false;
    }
    // Not converged (a grazing approach): stopping here still leaves the capsule outside.
    Vec3 n;
    float depth;
    CapsulePenetration(a + motion * t, b + motion * t, r, s, kInf, n, depth);
    tOut = t;
    nOut = n;
    return true;
}

}  // namespace geometry
}  // namespace platform
