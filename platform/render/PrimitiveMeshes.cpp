#include "platform/render/PrimitiveMeshes.h"

#include <cmath>

#include "platform/render/ShapeMeshes.h"

namespace platform {
namespace {

// Enough for pieces a few dozen pixels across; the software rasteriser pays for every vertex.
constexpr int kSegments = 20;  // around
constexpr int kRings = 10;     // pole to pole (sphere)
// Capsules are the small figures of the board, each drawn twice with its outline; every
// triangle costs the software rasteriser, and at some dozens of pixels across these read
// as round.
constexpr int kCapsuleSegments = 14;
constexpr int kCapsuleCapRings = 3;  // each cap

void AddQuad(MeshData& d, Vec3 center, Vec3 u, Vec3 v) {
    Vec3 n = Cross(u, v).Normalized();
    auto base = static_cast<std::uint16_t>(d.vertices.size());
    d.vertices.push_back({center - u * 0.5f - v * 0.5f, n});
    d.vertices.push_back({center + u * 0.5f - v * 0.5f, n});
    d.vertices.push_back({center + u * 0.5f + v * 0.5f, n});
    d.vertices.push_back({center - u * 0.5f + v * 0.5f, n});
    for (int i : {0, 1, 2, 0, 2, 3}) d.indices.push_back(static_cast<std::uint16_t>(base + i));
}

MeshData Box() {
    MeshData d;
    // Each face's u x v points outward.
    AddQuad(d, {0.5f, 0, 0}, {0, 0, 1}, {0, 1, 0});
    AddQuad(d, {-0.5f, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddQuad(d, {0, 0.5f, 0}, {1, 0, 0}, {0, 0, -1});
    AddQuad(d, {0, -0.5f, 0}, {1, 0, 0}, {0, 0, 1});
    AddQuad(d, {0, 0, 0.5f}, {0, 1, 0}, {1, 0, 0});
    AddQuad(d, {0, 0, -0.5f}, {1, 0, 0}, {0, 1, 0});
    return d;
}

// A surface of revolution about Y through the profile points (radius, height, normal's
// radial and vertical parts), rows joined by quads.
struct ProfilePoint {
    float radius, y, nr, ny;
};

void Revolve(MeshData& d, const std::vector<ProfilePoint>& profile, int segments = kSegments) {
    auto base = static_cast<std::uint16_t>(d.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            d.vertices.push_back(
                {{p.radius * c, p.y, p.radius * sn}, Vec3{p.nr * c, p.ny, p.nr * sn}.Normalized()});
        }
    const int row = segments + 1;
    for (std::size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            auto at = [&](std::size_t rr, int ss) {
                return static_cast<std::uint16_t>(base + rr * row + static_cast<std::size_t>(ss));
            };
            // Profiles run from the top down, so this winding faces outward.
            std::uint16_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), e = at(r + 1, s);
            for (std::uint16_t i : {a, b, c, a, c, e}) d.indices.push_back(i);
        }
}

MeshData Sphere() {
    MeshData d;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= kRings; ++r) {
        float phi = kPi * static_cast<float>(r) / kRings;  // 0 at the top
        float s = std::sin(phi), c = std::cos(phi);
        profile.push_back({0.5f * s, 0.5f * c, s, c});
    }
    Revolve(d, profile);
    return d;
}

MeshData Cylinder() {
    MeshData d;
    Revolve(d, {{0, 1, 0, 1}, {0.5f, 1, 0, 1}});
    Revolve(d, {{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}});
    Revolve(d, {{0.5f, -1, 0, -1}, {0, -1, 0, -1}});
    return d;
}

MeshData Capsule() {
    MeshData d;
    std::vector<ProfilePoint> profile;
    // Hemispheres of radius 0.5 on a body from -0.5 to 0.5: height 2 overall.
    for (int r = 0; r <= kCapsuleCapRings; ++r) {
        float phi = 0.5f * kPi * static_cast<float>(r) / kCapsuleCapRings;
        profile.push_back(
            {0.5f * std::sin(phi), 0.5f + 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    for (int r = 0; r <= kCapsuleCapRings; ++r) {
        float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / kCapsuleCapRings;
        profile.push_back(
            {0.5f * std::sin(phi), -0.5f + 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    Revolve(d, profile, kCapsuleSegments);
    return d;
}

MeshData Quad() {
    MeshData d;
    AddQuad(d, {0, 0, 0}, {0, 1, 0}, {1, 0, 0});  // faces -Z
    return d;
}

}  // namespace

MeshData MakePrimitive(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return Box();
        case MeshKind::Sphere:
            return Sphere();
        case MeshKind::Cylinder:
            return Cylinder();
        case MeshKind::Capsule:
            return Capsule();
        case MeshKind::Quad:
            return Quad();
        case MeshKind::None:
            break;
        default:
            return MakeShape(kind);
    }
    return {};
}

}  // namespace platform
