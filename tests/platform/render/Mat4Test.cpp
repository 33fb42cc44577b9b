// A placement matrix holds the scaled axes exactly as turning them by the rotation gives them
// (q * v), so that the short way it is made changes no drawn pixel.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Mat4.h"

namespace {

using platform::Mat4;
using platform::Quat;
using platform::Vec3;

TEST(Mat4Test, TrsHoldsTheTurnedScaledAxesBitForBit) {
    const Quat turns[] = {Quat::Identity(), Quat::Euler({0, 90, 0}), Quat::Euler({35, -120, 7.5f}),
                          Quat::Euler({-89.9f, 0.01f, 180}), Quat::AngleAxis(73, {1, 2, -3})};
    const Vec3 scales[] = {{1, 1, 1}, {0.7f, 1, 0.7f}, {-2, 0.125f, 3.3f}, {1e-4f, 5e3f, 1}};
    for (const Quat& q : turns)
        for (Vec3 s : scales) {
            SCOPED_TRACE(std::to_string(q.x) + " " + std::to_string(q.y) + " " +
                         std::to_string(q.z) + " " + std::to_string(q.w) + " scale " +
                         std::to_string(s.x));
            const Mat4 m = Mat4::Trs({1.5f, -2, 40}, q, s);
            const Vec3 axes[] = {q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
            for (int col = 0; col < 3; ++col) {
                EXPECT_EQ(m.Column(col).x, axes[col].x);
                EXPECT_EQ(m.Column(col).y, axes[col].y);
                EXPECT_EQ(m.Column(col).z, axes[col].z);
                EXPECT_EQ(m.At(3, col), 0.0f);
            }
            EXPECT_EQ(m.Column(3), (Vec3{1.5f, -2, 40}));
            EXPECT_EQ(m.At(3, 3), 1.0f);
        }
}

}  // namespace
