// The shapes made in code: wound the way the renderer culls (so no face vanishes), with unit
// normals along each face, and hulls the length of their boats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeMeshes.h"

namespace {

using namespace platform;

TEST(ShapeMeshesTest, EveryShapeFacesOutwardWithUnitNormals) {
    for (MeshKind kind : {MeshKind::Hull1, MeshKind::Hull2, MeshKind::Hull3, MeshKind::Hull4,
                          MeshKind::Rock, MeshKind::Wave, MeshKind::Arrow, MeshKind::Ball}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const MeshData d = MakePrimitive(kind);
        ASSERT_FALSE(d.indices.empty());
        ASSERT_EQ(d.indices.size() % 3, 0u);
        Vec3 centre{};
        for (const MeshVertex& v : d.vertices) centre = centre + v.position;
        centre = centre * (1.0f / static_cast<float>(d.vertices.size()));
        for (std::size_t i = 0; i < d.indices.size(); i += 3) {
            const MeshVertex &a = d.vertices[d.indices[i]], &b = d.vertices[d.indices[i + 1]],
                             &c = d.vertices[d.indices[i + 2]];
            EXPECT_NEAR(a.normal.Length(), 1, 1e-4f);
            // The winding agrees with the normal, as the primitives' faces do.
            EXPECT_GT(Dot(Cross(b.position - a.position, c.position - a.position), a.normal), 0);
            // Closed shapes face away from their middle; flat ones face up.
            const Vec3 mid = (a.position + b.position + c.position) * (1.0f / 3);
            if (kind == MeshKind::Wave || kind == MeshKind::Arrow)
                EXPECT_GT(a.normal.y, 0.99f);
            else
                EXPECT_GT(Dot(a.normal, mid - centre), -1e-4f);
        }
    }
}

TEST(ShapeMeshesTest, HullsSpanTheirCellsWithABowAtPlusX) {
    for (int cells = 1; cells <= 4; ++cells) {
        SCOPED_TRACE(cells);
        const MeshData d = MakeHull(cells);
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f, y1 = -1e9f;
        for (const MeshVertex& v : d.vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            z0 = std::min(z0, v.position.z), z1 = std::max(z1, v.position.z);
            y1 = std::max(y1, v.position.y);
        }
        EXPECT_NEAR(x1 - x0, static_cast<float>(cells) - 0.08f, 1e-4f);
        EXPECT_NEAR(z1 - z0, 2 * kHullHalfWidth, 1e-4f);
        EXPECT_NEAR(y1, kHullDeck, 1e-5f);
        // The bow narrows to a point; the stern keeps its width to near its end.
        float bowWidth = 0, sternWidth = 0;
        for (const MeshVertex& v : d.vertices) {
            if (v.position.y < kHullDeck - 1e-4f) continue;
            if (v.position.x > x1 - 0.05f) bowWidth = std::max(bowWidth, std::fabs(v.position.z));
            if (v.position.x < x0 + 0.12f)
                sternWidth = std::max(sternWidth, std::fabs(v.position.z));
        }
        EXPECT_LT(bowWidth, 0.3f * kHullHalfWidth);
        EXPECT_GT(sternWidth, 0.7f * kHullHalfWidth);
    }
}

}  // namespace
