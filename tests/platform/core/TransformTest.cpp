// World placement through parents, and reparenting with and without keeping it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/EngineFixture.h"
#include "platform/core/Math.h"

namespace {

using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

::testing::AssertionResult Near(Vec3 actual, Vec3 expected) {
    // Rotations and divisions leave small rounding errors, so points closer than 0.00001 count as
    // equal.
    if (platform::Distance(actual, expected) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Two rotations are the same when they turn the forward and up axes alike.
::testing::AssertionResult Near(Quat actual, Quat expected) {
    // Two axes fix a rotation completely, and comparing them avoids the trap that a quaternion and
    // its negative mean the same turn.
    auto forward = Near(actual * Vec3::Forward(), expected * Vec3::Forward());
    if (!forward) return forward << " (forward)";
    auto up = Near(actual * Vec3::Up(), expected * Vec3::Up());
    if (!up) return up << " (up)";
    return ::testing::AssertionSuccess();
}

Quat Yaw(float degrees) {
    return Quat::AngleAxis(degrees, Vec3::Up());
}

class TransformTest : public enginetest::EngineFixture {
protected:
    // P at (1, 0, 0), turned 90 degrees about Y (+X goes to -Z), scaled by 2.
    SceneObject& MakeParent() {
        SceneObject& p = scene().CreateObject("P");
        p.SetLocalPosition({1, 0, 0});
        p.SetLocalRotation(Yaw(90));
        p.SetLocalScale({2, 2, 2});
        return p;
    }
};

// Each level applies scale, then rotation, then position, so a child's local values pass through
// all three steps of every ancestor.
TEST_F(TransformTest, WorldPlacementComposesParents) {
    SceneObject& p = MakeParent();
    SceneObject& c = scene().CreateObject("C", &p);
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalRotation(Yaw(90));
    c.SetLocalScale({1, 0.5f, 1});
    SceneObject& g = scene().CreateObject("G", &c);
    g.SetLocalPosition({0, 2, 0});

    EXPECT_TRUE(Near(p.Position(), {1, 0, 0}));
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved by (1, 0, 0).
    EXPECT_TRUE(Near(c.Position(), {1, 0, -2}));
    // Local height 2 is halved by C and doubled by P, so it stays 2. G sits straight above C.
    EXPECT_TRUE(Near(g.Position(), {1, 2, -2}));
    EXPECT_TRUE(Near(c.Rotation(), Yaw(180)));
    EXPECT_TRUE(Near(c.Forward(), {0, 0, -1}));
    // Scales multiply per axis: 2 * 1, 2 * 0.5 and 2 * 1.
    EXPECT_TRUE(Near(c.LossyScale(), {2, 1, 2}));
    EXPECT_TRUE(Near(g.LocalPosition(), {0, 2, 0}));

    EXPECT_TRUE(Near(c.TransformPoint({0, 2, 0}), g.Position()));
    EXPECT_TRUE(Near(c.InverseTransformPoint({1, 2, -2}), {0, 2, 0}));

    // Writing world values stores the local ones that give them back.
    g.SetPosition({-3, 4, 5});
    EXPECT_TRUE(Near(g.Position(), {-3, 4, 5}));
    // Sending the stored local position back through the parent must return the world point that
    // was set.
    EXPECT_TRUE(Near(c.TransformPoint(g.LocalPosition()), {-3, 4, 5}));
    g.SetRotation(Yaw(45));
    EXPECT_TRUE(Near(g.Rotation(), Yaw(45)));
    // C faces 180 degrees in the world, so 45 - 180 gives -135.
    EXPECT_TRUE(Near(g.LocalRotation(), Yaw(-135)));
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
    SceneObject& p = MakeParent();
    SceneObject& c = scene().CreateObject("C", &p);
    SceneObject& m = scene().CreateObject("M");
    m.SetLocalPosition({3, 1, 0});
    m.SetLocalRotation(Yaw(30));
    m.SetLocalScale({4, 4, 4});

    // Keeping the world placement means that the local values are recomputed against P.
    m.SetParent(&p, true);
    EXPECT_EQ(m.Parent(), &p);
    // A new child goes behind the existing ones.
    EXPECT_EQ(p.Children(), (std::vector<SceneObject*>{&c, &m}));
    EXPECT_TRUE(Near(m.Position(), {3, 1, 0}));
    EXPECT_TRUE(Near(m.Rotation(), Yaw(30)));
    EXPECT_TRUE(Near(m.LossyScale(), {4, 4, 4}));
    // World (3, 1, 0) minus P's position is (2, 1, 0), turned back by 90 degrees (0, 1, 2), and
    // divided by 2 (0, 0.5, 1).
    EXPECT_TRUE(Near(m.LocalPosition(), {0, 0.5f, 1}));
    // Likewise 30 - 90 gives -60 degrees, and the scale becomes 4 / 2.
    EXPECT_TRUE(Near(m.LocalRotation(), Yaw(-60)));
    EXPECT_TRUE(Near(m.LocalScale(), {2, 2, 2}));

    // Without a parent local and world values coincide, so the starting values return.
    m.SetParent(nullptr, true);
    EXPECT_EQ(m.Parent(), nullptr);
    EXPECT_EQ(p.Children(), (std::vector<SceneObject*>{&c}));
    EXPECT_TRUE(Near(m.LocalPosition(), {3, 1, 0}));
    EXPECT_TRUE(Near(m.LocalRotation(), Yaw(30)));
    EXPECT_TRUE(Near(m.LocalScale(), {4, 4, 4}));

    // Now the local values are kept and the object moves in the world.
    m.SetParent(&p, false);
    EXPECT_TRUE(Near(m.LocalPosition(), {3, 1, 0}));
    EXPECT_TRUE(Near(m.LocalRotation(), Yaw(30)));
    EXPECT_TRUE(Near(m.LocalScale(), {4, 4, 4}));
    // Local (3, 1, 0) doubles to (6, 2, 0), turns to (0, 2, -6) and shifts by 1 along X.
    EXPECT_TRUE(Near(m.Position(), {1, 2, -6}));
    // The turns add up, 90 + 30, and the scales multiply, 2 * 4.
    EXPECT_TRUE(Near(m.Rotation(), Yaw(120)));
    EXPECT_TRUE(Near(m.LossyScale(), {8, 8, 8}));

    // Moving to another parent leaves the old one.
    m.SetParent(&c, true);
    EXPECT_EQ(p.Children(), (std::vector<SceneObject*>{&c}));
    EXPECT_EQ(c.Children(), (std::vector<SceneObject*>{&m}));
    EXPECT_TRUE(Near(m.Position(), {1, 2, -6}));
    // The root is found at the top of the chain, M to C to P, not at the direct parent.
    EXPECT_EQ(&m.Root(), &p);
}

// Accepting any of these parents would close a loop in the hierarchy, for example P to C to G and
// back to P.
TEST_F(TransformTest, ParentingUnderItselfOrADescendantIsRefused) {
    SceneObject& p = MakeParent();
    SceneObject& c = scene().CreateObject("C", &p);
    SceneObject& g = scene().CreateObject("G", &c);
    // Covers a grandchild, a child and the object itself.
    for (SceneObject* target : {&g, &c, &p}) {
        SCOPED_TRACE(target->name);
        log.Clear();
        p.SetParent(target);
        // A refusal logs one error under the name of the object being moved, and leaves parents,
        // child lists and placement untouched.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].context, "P");
        EXPECT_EQ(log.Count("descendant"), 1);
        EXPECT_EQ(p.Parent(), nullptr);
        EXPECT_EQ(p.Children(), (std::vector<SceneObject*>{&c}));
        EXPECT_EQ(c.Children(), (std::vector<SceneObject*>{&g}));
        EXPECT_TRUE(Near(p.Position(), {1, 0, 0}));
    }
    log.Clear();
    // P is already above G, so this shortens the chain and makes no loop. G joins P's children
    // after C.
    g.SetParent(&p);  // upwards is fine
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(p.Children(), (std::vector<SceneObject*>{&c, &g}));
}

}  // namespace
