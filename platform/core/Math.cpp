#include "platform/core/Math.h"

#include <algorithm>

namespace platform {

Vec3 DivideSafe(Vec3 a, Vec3 b) {
    auto div = [](float n, float d) { return std::fabs(d) > 1e-12f ? n / d : 0.0f; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
    return AngleAxis(d.y, Vec3::Up()) * AngleAxis(d.x, Vec3::Right()) *
           AngleAxis(d.z, Vec3::Forward());
}

Quat Quat::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Ry(b) * Rx(a) * Rz(c). With the half angles A, B, C:
    //   w + x = (cos A + sin A) cos(B - C)    y - z = (cos A + sin A) sin(B - C)
    //   w - x = (cos A - sin A) cos(B + C)    y + z = (cos A - sin A) sin(B + C)
    // Each pair yields its angle at full precision except where its factor vanishes (pitch
    // straight down, resp. up), and there the rotation does not depend on that angle. The
    // usual asin of a matrix entry loses hundredths of a degree near +-90, and switching to
    // a yaw-only answer there drops roll that still matters just short of it.
    const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-12) return {};
    const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    const double plus = std::hypot(qw + qx, qy - qz);   // cos A + sin A, >= 0 for |a| <= 90
    const double minus = std::hypot(qw - qx, qy + qz);  // cos A - sin A, >= 0 for |a| <= 90
    const double a = 2 * std::atan2(plus - minus, plus + minus);
    double difference = std::atan2(qy - qz, qw + qx);  // B - C
    double sum = std::atan2(qy + qz, qw - qx);         // B + C
    // Straight up or down only B - C (resp. B + C) matters: put it all in the yaw.
    constexpr double kStraight = 1e-6;
    if (minus < kStraight) sum = difference;
    if (plus < kStraight) difference = sum;
    auto wrap = [](double radians) {
        double v = std::fmod(radians * kRadToDeg, 360.0);
        if (v < 0) v += 360.0;
        float f = static_cast<float>(v);
        return f >= 360.0f ? 0.0f : f;
    };
    return {wrap(a), wrap(sum + difference), wrap(sum - difference)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    if (r.SqrLength() < 1e-12f) {
        // Looking straight along up: any right vector perpendicular to f will do.
        r = Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
    }
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat Slerp(Quat a, Quat b, float t) {
    float cosom = Dot(a, b);
    if (cosom < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosom = -cosom;
    }
    float k0, k1;
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        k0 = std::sin((1 - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return Quat{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}
        .Normalized();
}

Quat Nlerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    const float s = 1 - t;
    return Quat{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t}
        .Normalized();
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0) return a;
    if (t >= 1) return b;
    const float la = a.Length(), lb = b.Length();
    if (la < 1e-12f || lb < 1e-12f) return Lerp(a, b, t);
    const Vec3 ua = a / la, ub = b / lb;
    const float cosine = std::clamp(Dot(ua, ub), -1.0f, 1.0f);
    if (cosine > 1 - 1e-6f) return Lerp(a, b, t);  // parallel: the linear step is exact
    const float length = la + (lb - la) * t;
    const float angle = std::acos(cosine);
    Vec3 direction;
    if (cosine < -1 + 1e-6f) {
        // Opposite: every plane through both will do; take one by a perpendicular axis.
        Vec3 axis = Cross(ua, std::fabs(ua.x) < 0.9f ? Vec3::Right() : Vec3::Up()).Normalized();
        direction = ua * std::cos(angle * t) + Cross(axis, ua) * std::sin(angle * t);
    } else {
        const float sine = std::sin(angle);
        direction = (ua * std::sin((1 - t) * angle) + ub * std::sin(t * angle)) / sine;
    }
    return direction * length;
}

float PingPong(float t, float length) {
    if (!(length > 0)) return 0;
    const float period = 2 * length;
    float x = std::fmod(t, period);
    if (x < 0) x += period;
    return length - std::fabs(x - length);
}

float Angle(Quat a, Quat b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

}  // namespace platform
