// Small value types of the engine: vectors, quaternions and colours.
// World space has +Y up; rotations are unit quaternions; angles in the API are degrees.
#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec2i {
    std::int32_t x = 0, y = 0;
    friend constexpr bool operator==(Vec2i, Vec2i) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend constexpr bool operator==(Vec3, Vec3) = default;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float len = Length();
        return len > 1e-12f ? *this / len : Vec3{};
    }
};

constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product and quotient, as scale composition needs.
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
Vec3 DivideSafe(Vec3 a, Vec3 b);
inline float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
// Spherical interpolation of vectors: the direction turns from a's towards b's by the
// fraction t of the angle between them, and the length moves linearly; t is clamped to 0..1.
// Parallel vectors (and a zero one) interpolate linearly; opposite ones turn about an axis
// perpendicular to a.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

// The triangle wave that rises from 0 to `length` as t goes from 0 to `length`, falls back to
// 0 at 2 * `length` and repeats (also for negative t); 0 when `length` is not positive.
float PingPong(float t, float length);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    // Rotation by Euler angles in degrees, applied Z, then X, then Y (the convention of the
    // authored data: yaw about Y is outermost).
    static Quat Euler(Vec3 degrees);
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    Vec3 EulerAngles() const;  // degrees, each in [0, 360)

    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
    friend constexpr bool operator==(Quat, Quat) = default;
};

float Dot(Quat a, Quat b);
// Spherical interpolation along the shorter arc.
Quat Slerp(Quat a, Quat b, float t);
// Normalised linear interpolation along the shorter arc, t clamped to 0..1: cheaper than
// Slerp, the same path, but not at constant angular speed.
Quat Nlerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace platform
