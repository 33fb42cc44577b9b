#include "platform/render/ShapeMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

// One flat triangle, wound so that it faces `outward`; a degenerate one adds nothing.
void AddTriangle(MeshData& d, Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    Vec3 n = Cross(b - a, c - a);
    if (n.Length() < 1e-7f) return;
    if (Dot(n, outward) < 0) {
        std::swap(b, c);
        n = n * -1.0f;
    }
    n = n.Normalized();
    auto base = static_cast<std::uint16_t>(d.vertices.size());
    for (Vec3 p : {a, b, c}) d.vertices.push_back({p, n});
    for (int i = 0; i < 3; ++i) d.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// The deck outline of a hull, around the origin in the X-Z plane.
std::vector<Vec2> HullOutline(float length) {
    const float h = length * 0.5f - 0.04f, w = kHullHalfWidth;
    const float bow = std::min(0.45f, 0.45f * length);
    const float corner = 0.1f;
    constexpr int kBowPoints = 5;
    std::vector<Vec2> side;  // one side from the stern to the tip, z <= 0
    side.push_back({-h, -w + corner});
    side.push_back({-h + corner, -w});
    side.push_back({h - bow, -w});
    for (int k = 1; k < kBowPoints; ++k) {
        float t = static_cast<float>(k) / kBowPoints;
        side.push_back({h - bow + bow * t, -w * std::sqrt(1 - t * t)});
    }
    std::vector<Vec2> outline = side;
    outline.push_back({h, 0});
    for (auto it = side.rbegin(); it != side.rend(); ++it) outline.push_back({it->x, -it->y});
    return outline;
}

}  // namespace

MeshData MakeHull(int cells) {
    const float length = static_cast<float>(std::max(cells, 1));
    const std::vector<Vec2> top = HullOutline(length);
    const float deck = kHullDeck, keel = -0.24f;
    // The keel's outline: the deck's drawn in, more at the bow.
    auto bottom = [&](Vec2 p) { return Vec2{p.x * (1 - 0.12f / length), p.y * 0.72f}; };
    MeshData d;
    const std::size_t n = top.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 p = top[i], q = top[(i + 1) % n];
        Vec2 pb = bottom(p), qb = bottom(q);
        Vec3 mid{(p.x + q.x) * 0.5f, 0, (p.y + q.y) * 0.5f};
        Vec3 edge{q.x - p.x, 0, q.y - p.y};
        Vec3 out{edge.z, 0, -edge.x};
        if (Dot(out, mid) < 0) out = out * -1.0f;
        Vec3 a{p.x, deck, p.y}, b{q.x, deck, q.y}, c{qb.x, keel, qb.y}, e{pb.x, keel, pb.y};
        AddTriangle(d, a, b, c, out);
        AddTriangle(d, a, c, e, out);
        AddTriangle(d, {0, deck, 0}, a, b, Vec3::Up());
        AddTriangle(d, {0, keel, 0}, e, c, Vec3::Up() * -1.0f);
    }
    return d;
}

namespace {

// A low sphere with its points pushed in and out by a fixed pattern, its base flattened.
MeshData Rock() {
    constexpr int kAround = 9, kRings = 6;
    auto point = [](int ring, int s) {
        float phi = kPi * static_cast<float>(ring) / kRings;
        float a = 2 * kPi * static_cast<float>(s % kAround) / kAround + 0.35f * ring;
        // A fixed, uneven pattern: the same rock every time.
        float bump = 0.82f + 0.18f * std::sin(3.1f * a + 1.7f * ring) * std::cos(2.3f * ring + a);
        if (ring == 0 || ring == kRings) bump = 0.85f;
        Vec3 p{0.5f * bump * std::sin(phi) * std::cos(a), 0.5f * bump * std::cos(phi),
               0.5f * bump * std::sin(phi) * std::sin(a)};
        p.y = std::max(p.y, -0.32f);
        return p;
    };
    MeshData d;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kAround; ++s) {
            Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), e = point(r + 1, s);
            Vec3 out = (a + b + c + e) * 0.25f;
            if (r > 0) AddTriangle(d, a, b, c, out);
            if (r + 1 < kRings) AddTriangle(d, a, c, e, out);
        }
    return d;
}

// A crest: a thin arc 1 across, bulging to +Z.
MeshData Wave() {
    constexpr int kSegments = 8;
    constexpr float kRadius = 0.5f, kThickness = 0.07f, kSpan = 1.9f;
    MeshData d;
    for (int s = 0; s < kSegments; ++s) {
        auto at = [&](int k, float radius) {
            float a = kPi * 0.5f + kSpan * (static_cast<float>(k) / kSegments - 0.5f);
            return Vec3{radius * std::cos(a), 0, radius * std::sin(a) - kRadius * 0.6f};
        };
        // Thinner towards the ends.
        auto inner = [&](int k) {
            float t = static_cast<float>(k) / kSegments;
            return kRadius - kThickness * std::sin(kPi * t);
        };
        Vec3 a = at(s, kRadius), b = at(s + 1, kRadius), c = at(s + 1, inner(s + 1)),
             e = at(s, inner(s));
        AddTriangle(d, a, b, c, Vec3::Up());
        AddTriangle(d, a, c, e, Vec3::Up());
    }
    return d;
}

// An arrow 1 long pointing to +Z, 0.8 wide at its head.
MeshData Arrow() {
    MeshData d;
    const Vec3 up = Vec3::Up();
    AddTriangle(d, {0, 0, 0.5f}, {-0.4f, 0, 0.05f}, {0.4f, 0, 0.05f}, up);
    AddTriangle(d, {-0.15f, 0, 0.05f}, {0.15f, 0, 0.05f}, {0.15f, 0, -0.5f}, up);
    AddTriangle(d, {-0.15f, 0, 0.05f}, {0.15f, 0, -0.5f}, {-0.15f, 0, -0.5f}, up);
    return d;
}

// A sphere of diameter 1 in 8 segments and 5 rings, smooth: a passenger's head or a mark
// some dozens of pixels across, at a fifth of the primitive sphere's triangles.
MeshData Ball() {
    constexpr int kAround = 8, kRings = 5;
    MeshData d;
    for (int r = 0; r <= kRings; ++r)
        for (int s = 0; s <= kAround; ++s) {
            const float phi = kPi * static_cast<float>(r) / kRings;
            const float a = 2 * kPi * static_cast<float>(s) / kAround;
            const Vec3 n{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
            d.vertices.push_back({n * 0.5f, n});
        }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kAround; ++s) {
            auto at = [&](int rr, int ss) {
                return static_cast<std::uint16_t>(rr * (kAround + 1) + ss);
            };
            const std::uint16_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1),
                                e = at(r + 1, s);
            // As the primitive sphere: rows from the top down wind outward this way.
            if (r > 0)
                for (std::uint16_t i : {a, b, c}) d.indices.push_back(i);
            if (r + 1 < kRings)
                for (std::uint16_t i : {a, c, e}) d.indices.push_back(i);
        }
    return d;
}

}  // namespace

MeshData MakeShape(MeshKind kind) {
    switch (kind) {
        case MeshKind::Hull1:
            return MakeHull(1);
        case MeshKind::Hull2:
            return MakeHull(2);
        case MeshKind::Hull3:
            return MakeHull(3);
        case MeshKind::Hull4:
            return MakeHull(4);
        case MeshKind::Rock:
            return Rock();
        case MeshKind::Wave:
            return Wave();
        case MeshKind::Arrow:
            return Arrow();
        case MeshKind::Ball:
            return Ball();
        default:
            return {};
    }
}

}  // namespace platform
