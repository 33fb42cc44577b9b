/*
 * Runs tweens on scene objects frame by frame and compares the positions, rotations and scales
 * they write with values worked out by hand. Tweens are made either on the engine's tween system
 * or through the free functions of platform::tween, and both routes feed the same system. A test
 * creates its tweens, then RunTo goes to an absolute frame number, sixty to the second, so a tween
 * of one second made before the first frame ends in frame 60. Reaching a value in flight is
 * compared with a tolerance, while most end values are compared exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FrameFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenSystem.h"

namespace {

using frame_test::ExpectNear;
using frame_test::ExpectSameRotation;
using frame_test::Hooks;
using frame_test::Lines;
using platform::Ease;
using platform::Quat;
using platform::SceneObject;
using platform::Tween;
using platform::Vec3;

// Tweens made in a test body before a frame count from that frame's start time: after
// frame k their elapsed time is k frames.
class TweenTest : public frame_test::FrameFixture {
protected:
    platform::TweenSystem& Tweens() { return engine->Tweens(); }
    // A tween leaves this count before its completion callback runs, so a callback of the last
    // remaining tween already sees 0.
    std::size_t Count() { return Tweens().Count(); }
};

// The tests' own copy of the default ease, kept apart from the engine's so that the two check each
// other. Halfway through, at t = 0.5, it gives 1 - 0.5 * 0.5 = 0.75.
float OutQuad(float t) {
    return 1 - (1 - t) * (1 - t);
}

// Two objects share one path and differ only in ease, so a wrong ease shows up as a difference
// from the other object's expected place.
TEST_F(TweenTest, MoveWritesTheEasedFractionOfTheWay) {
    const Vec3 start{1, 2, 3}, end{5, -2, 11};
    SceneObject& quad = MakeObject("Quad");
    SceneObject& linear = MakeObject("Linear");
    quad.SetPosition(start);
    linear.SetPosition(start);
    platform::tween::Move(quad, end, 1.0f);  // the default ease
    Tweens().Move(linear, end, 1.0f).SetEase(Ease::Linear);
    // Frame 59 is the last one in which both tweens are still under way; the end in frame 60 is
    // checked apart from these.
    for (int frame : {1, 15, 30, 45, 59}) {
        SCOPED_TRACE(frame);
        RunTo(frame);
        const float t = frame / 60.0f;
        ExpectNear(quad.Position(), start + (end - start) * OutQuad(t));
        ExpectNear(linear.Position(), start + (end - start) * t);
    }
    EXPECT_EQ(Count(), 2u);
    RunTo(60);
    // Exact equality on purpose: the last advance has to write the end value itself, since start +
    // (end - start) * 1 may be off by rounding.
    EXPECT_EQ(quad.Position(), end);
    EXPECT_EQ(linear.Position(), end);
    EXPECT_EQ(Count(), 0u);
}

// Both children start at the same place, and the parent moves in mid-flight, which is what tells a
// world path from a local one.
TEST_F(TweenTest, MoveFollowsTheWorldAndLocalMoveTheParentUnderAMovingParent) {
    SceneObject& parent = MakeObject("Parent");
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});  // local (x, y, z) lands on world (z, y, -x)
    parent.SetLocalScale({2, 2, 2});
    SceneObject& world = MakeObject("World", &parent);
    SceneObject& local = MakeObject("Local", &parent);
    world.SetLocalPosition({0, 0, 1});
    local.SetLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is doubled by the scale to (0, 0, 2), turned onto (2, 0, 0) and shifted by
    // the parent to (12, 0, 0). The assertion ends the test here if that setup does not hold.
    ASSERT_NO_FATAL_FAILURE(ExpectNear(world.Position(), {12, 0, 0}));
    Tweens().Move(world, {10, 0, 4}, 1.0f).SetEase(Ease::Linear);
    Tweens().LocalMove(local, {2, 0, 0}, 1.0f).SetEase(Ease::Linear);
    RunTo(20);
    // Moved at frame 20, with both tweens a third of the way along, so their later writes have to
    // deal with the new parent position.
    parent.SetPosition({10, 5, 0});
    RunTo(30);
    // The world path ignores the parent's move; the local path rides along with it.
    ExpectNear(world.Position(), {11, 0, 2});
    // Halfway from (0, 0, 1) to (2, 0, 0), untouched by the parent's move.
    ExpectNear(local.LocalPosition(), {1, 0, 0.5f});
    // Local (1, 0, 0.5) is doubled to (2, 0, 1), turned onto (1, 0, -2) and shifted by (10, 5, 0).
    ExpectNear(local.Position(), {11, 5, -2});
    RunTo(60);
    // Only near, because a world position under a turned and scaled parent goes through its
    // transform; the local end below is compared exactly.
    ExpectNear(world.Position(), {10, 0, 4});
    EXPECT_EQ(local.LocalPosition(), (Vec3{2, 0, 0}));
}

// A single number is the end value for all three axes, not a factor: from (1, 2, 3) with 3 the
// object ends at (3, 3, 3).
TEST_F(TweenTest, ScaleUniformAndPerAxisWriteTheLocalScale) {
    SceneObject& uniform = MakeObject("Uniform");
    SceneObject& axes = MakeObject("Axes");
    uniform.SetLocalScale({1, 2, 3});
    axes.SetLocalScale({1, 2, 3});
    Tweens().Scale(uniform, 3.0f, 1.0f).SetEase(Ease::Linear);
    platform::tween::Scale(axes, Vec3{2, 0, 1}, 1.0f);
    RunTo(30);
    ExpectNear(uniform.LocalScale(), {2, 2.5f, 3});
    // The default ease is at 0.75 here, so the axes read 1 + 1 * 0.75, 2 - 2 * 0.75 and 3 - 2 *
    // 0.75.
    ExpectNear(axes.LocalScale(), {1.75f, 0.5f, 1.5f});
    RunTo(60);
    EXPECT_EQ(uniform.LocalScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(axes.LocalScale(), (Vec3{2, 0, 1}));
}

TEST_F(TweenTest, RotateInterpolatesSphericallyAlongTheShorterArc) {
    struct Case {
        const char* name;
        Vec3 from, to;
        Ease ease;
        // Euler angles expected in frame 30, half of the one second each case takes.
        Vec3 halfway;
    };
    // The middle value follows from the ease and the arc: OutQuad covers 0.75 of 90 degrees, which
    // is 67.5, and a turn to 270 degrees goes the short way through -45 instead of through 135.
    const Case cases[] = {
        {"linear", {0, 0, 0}, {0, 90, 0}, Ease::Linear, {0, 45, 0}},
        {"default ease", {0, 0, 0}, {0, 90, 0}, Ease::OutQuad, {0, 67.5f, 0}},
        {"shorter arc", {0, 0, 0}, {0, 270, 0}, Ease::Linear, {0, -45, 0}},
        {"from a turned start", {0, 30, 0}, {0, 120, 0}, Ease::Linear, {0, 75, 0}},
        {"about a tilted axis", {0, 0, 0}, {90, 0, 0}, Ease::Linear, {45, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the frame count over, so that RunTo(30) means half a second in every case and not
        // only in the first.
        Restart(60);
        SceneObject& o = MakeObject("Spinner");
        o.SetEulerAngles(c.from);
        platform::tween::Rotate(o, c.to, 1.0f).SetEase(c.ease);
        RunTo(30);
        // Compared as rotations and not as angle triples, because different triples can name one
        // rotation, as 270 and -90 degrees about y do.
        ExpectSameRotation(o.Rotation(), Quat::Euler(c.halfway));
        RunTo(60);
        ExpectSameRotation(o.Rotation(), Quat::Euler(c.to));
    }
}

// The child has no turn of its own, so its world rotation starts at the parent's 90 degrees; the
// tween runs from there to 0 in world terms.
TEST_F(TweenTest, RotateWritesTheWorldRotationUnderATurnedParent) {
    SceneObject& parent = MakeObject("Parent");
    parent.SetEulerAngles({0, 90, 0});
    SceneObject& child = MakeObject("Child", &parent);
    Tweens().Rotate(child, Quat::Euler({0, 0, 0}), 1.0f).SetEase(Ease::Linear);
    RunTo(30);
    ExpectSameRotation(child.Rotation(), Quat::Euler({0, 45, 0}));
    RunTo(60);
    ExpectSameRotation(child.Rotation(), Quat::Identity());
    // To face along the world axes, the child's local rotation has to cancel the parent's 90
    // degrees.
    ExpectSameRotation(child.LocalRotation(), Quat::Euler({0, -90, 0}));
}

// The direction is worked out at the first advance. From (1, 0, 1) the point lies straight along
// x, a turn of 90 degrees; taken from the origin at creation it would be about 63 degrees, and the
// halfway check would fail.
TEST_F(TweenTest, LookAtTurnsTowardsThePointFromWhereTheTweenStarts) {
    SceneObject& o = MakeObject("Looker");
    platform::tween::LookAt(o, {2, 0, 1}, 1.0f).SetEase(Ease::Linear);
    // Moved after creation but before the first advance: the look is taken from here.
    o.SetPosition({1, 0, 1});
    RunTo(30);
    ExpectSameRotation(o.Rotation(), Quat::Euler({0, 45, 0}));
    RunTo(60);
    ExpectNear(o.Forward(), {1, 0, 0});
    ExpectNear(o.Up(), {0, 1, 0});
}

// The height is added to y above the straight line, while the ease moves both the line and the
// place within the arcs.
TEST_F(TweenTest, JumpAddsOneArcPerJumpOnTopOfTheEasedLine) {
    struct Case {
        const char* name;
        Ease ease;
        int jumps;
        float height;
        // Frame at which the position is compared with expected; over 60 frames, frame 15 is a
        // quarter of the time and the middle of the first of two jumps.
        int frame;
        // The y values are written as line plus lift. For one jump eased to 0.75 the arc is past
        // its top, and the lift is 4 * 0.75 * 0.25 = 0.75 of the height.
        Vec3 expected;
    };
    // From (0, 0, 0) to (4, 2, 8) over one second. Each middle of a jump lifts by the height.
    const Case cases[] = {
        {"first middle", Ease::Linear, 2, 1, 15, {1, 0.5f + 1, 2}},
        {"between jumps", Ease::Linear, 2, 1, 30, {2, 1, 4}},
        {"second middle", Ease::Linear, 2, 1, 45, {3, 1.5f + 1, 6}},
        // The default ease is at 0.75 halfway through: the middle of the second of two.
        {"eased second middle", Ease::OutQuad, 2, 1, 30, {3, 1.5f + 1, 6}},
        {"eased single jump", Ease::OutQuad, 1, 1, 30, {3, 1.5f + 0.75f, 6}},
        {"three jumps, first", Ease::Linear, 3, 2, 10, {4.0f / 6, 2.0f / 6 + 2, 8.0f / 6}},
        {"three jumps, second", Ease::Linear, 3, 2, 30, {2, 1 + 2, 4}},
        {"three jumps, third", Ease::Linear, 3, 2, 50, {20.0f / 6, 10.0f / 6 + 2, 40.0f / 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(60);
        SceneObject& o = MakeObject("Jumper");
        // Jump takes the height before the number of jumps, the reverse of the order in Case.
        platform::tween::Jump(o, {4, 2, 8}, c.height, c.jumps, 1.0f).SetEase(c.ease);
        RunTo(c.frame);
        ExpectNear(o.Position(), c.expected, 1e-4f);
        RunTo(60);
        // The last arc must come down to exactly nothing, leaving the end point without a trace of
        // height.
        EXPECT_EQ(o.Position(), (Vec3{4, 2, 8}));
    }
}

// One delay ends exactly on a frame (0.25 s is frame 15) and one between two frames (0.26 s is
// frame 15.6), since the time left over must count in the second case.
TEST_F(TweenTest, ADelayedTweenReadsItsStartWhenTheDelayEnds) {
    SceneObject& even = MakeObject("Even");
    SceneObject& odd = MakeObject("Odd");
    int completed = 0;
    Tweens().Move(even, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).OnComplete([&] {
        ++completed;
    });
    // Ends between frames 15 and 16.
    Tweens().Move(odd, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.26f);
    RunTo(10);
    // A waiting tween writes nothing, so the object can still be moved by others, as the next
    // lines do.
    EXPECT_EQ(even.Position(), (Vec3{0, 0, 0}));
    even.SetPosition({4, 0, 0});
    odd.SetPosition({4, 0, 0});
    RunTo(15);
    // In this frame the even tween has an elapsed time of 0 and writes the start it has just read,
    // while the odd one is still waiting.
    EXPECT_EQ(even.Position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(odd.Position(), (Vec3{4, 0, 0}));
    RunTo(16);
    // Time runs from the end of the delay and not from the first frame after it: 16/60 - 0.26 is
    // about 0.0067 s, so x is about 4.08.
    ExpectNear(odd.Position(), {4 + 6 * ((16 / 60.0f - 0.26f) / 0.5f), 0, 0});
    RunTo(30);
    // Fifteen of thirty frames after the delay, so halfway from 4 to 10.
    ExpectNear(even.Position(), {7, 0, 0});
    RunTo(44);
    // The duration is counted after the delay: 15 frames of waiting and 30 of motion make frame 45
    // the last.
    EXPECT_EQ(completed, 0);
    RunTo(45);
    EXPECT_EQ(even.Position(), (Vec3{10, 0, 0}));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TheLastAdvanceWritesTheEndThenRunsTheCallbackOnceAndEnds) {
    // None of these numbers has an exact float form, so an end that was interpolated instead of
    // written would be likely to differ.
    const Vec3 end{0.1f, 0.7f, 1.0f / 3};
    SceneObject& o = MakeObject("Mover");
    o.SetPosition({-3, 5, 2});
    // What the callback sees is recorded here and checked after the frame, so the order of the
    // last advance can be read off it.
    struct Seen {
        std::int64_t frame;
        Vec3 position;
        std::size_t count;
        bool active;
    };
    std::vector<Seen> seen;
    // Declared before the tween is made, because the callback captures the handle by reference and
    // asks it for its state.
    Tween t;
    t = Tweens().Move(o, end, 0.3f).OnComplete([&] {
        seen.push_back({Frame(), o.Position(), Count(), t.IsActive()});
    });
    // 0.3 s are 18 frames, so this is the frame just before the last advance.
    RunTo(17);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(t.IsActive());
    RunTo(18);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].frame, 18);
    EXPECT_EQ(seen[0].position, end);
    // The tween is already gone, both from the count and for its handle, by the time its callback
    // runs.
    EXPECT_EQ(seen[0].count, 0u);
    EXPECT_FALSE(seen[0].active);
    // Gone: it writes nothing more and never calls back again.
    o.SetPosition({9, 9, 9});
    RunTo(30);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(o.Position(), (Vec3{9, 9, 9}));

    // No duration: the end at the first advance.
    int calls = 0;
    Tweens().Move(o, end, 0).OnComplete([&] { ++calls; });
    // One frame has to be enough for the end value, the callback and the removal together.
    Run();
    EXPECT_EQ(o.Position(), end);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count(), 0u);
}

// Tweens advance in the order of their creation, so the later one both writes last and reads its
// start after the earlier one has written. Both orders are run, as only one of them lets A show
// again.
TEST_F(TweenTest, OfTwoTweensOnOnePropertyTheLaterCreatedWinsEachFrame) {
    const Vec3 endA{10, 0, 0}, endB{0, 10, 0};
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A created first" : "B created first");
        Restart(60);
        SceneObject& o = MakeObject("Contested");
        // A: one second towards x; B: half a second towards y.
        auto makeA = [&] { Tweens().Move(o, endA, 1.0f).SetEase(Ease::Linear); };
        auto makeB = [&] { Tweens().Move(o, endB, 0.5f).SetEase(Ease::Linear); };
        if (aFirst) {
            makeA();
            makeB();
        } else {
            makeB();
            makeA();
        }
        // Frames 30 and 31 lie on either side of B's end: in frame 30 B still writes its end
        // value, and in frame 31 only A is left.
        for (int frame : {1, 15, 30, 31, 45}) {
            SCOPED_TRACE(frame);
            RunTo(frame);
            Vec3 expected;
            if (aFirst) {
                // B starts from where A put the object in frame 1, and overwrites A until it
                // ends; then A's own path shows again.
                const Vec3 startB = endA * (1 / 60.0f);
                // In frame 15 B is halfway from (1/6, 0, 0) to (0, 10, 0), which puts the object
                // at (1/12, 5, 0).
                expected = frame <= 30 ? startB + (endB - startB) * (frame / 30.0f)
                                       : endA * (frame / 60.0f);
            } else {
                // B wrote (0, 1/3, 0) in frame 1 before A read its start there; after that A
                // covers each of B's writes.
                const Vec3 startA = endB * (1 / 30.0f);
                expected = startA + (endA - startA) * (frame / 60.0f);
            }
            ExpectNear(o.Position(), expected);
        }
        RunTo(60);
        EXPECT_EQ(o.Position(), endA);
    }
}

TEST_F(TweenTest, KillByTargetEndsItsTweensWithoutEndValuesOrCallbacks) {
    SceneObject& target = MakeObject("Target");
    SceneObject& other = MakeObject("Other");
    Lines callbacks;
    Tweens().Move(target, {6, 0, 0}, 1.0f).OnComplete([&] { callbacks.push_back("move"); });
    Tweens().Scale(target, 3.0f, 1.0f).OnComplete([&] { callbacks.push_back("scale"); });
    Tweens().Move(other, {0, 6, 0}, 1.0f).OnComplete([&] { callbacks.push_back("other"); });
    RunTo(20);
    // Taken right before the kill; the tweens must leave the object here and not jump to their
    // ends.
    const Vec3 position = target.Position(), scale = target.LocalScale();
    // Kill returns how many tweens it ended, so a second call for the same target finds none and
    // returns 0.
    EXPECT_EQ(Tweens().Kill(target), 2);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Tweens().Kill(target), 0);
    // Ten frames past the point where the killed tweens would have ended, so a late write or
    // callback would show.
    RunTo(70);
    EXPECT_EQ(target.Position(), position);
    EXPECT_EQ(target.LocalScale(), scale);
    EXPECT_EQ(callbacks, Lines{"other"});
    EXPECT_EQ(other.Position(), (Vec3{0, 6, 0}));
}

// The timer is created first and therefore advances first. In frame 30 its callback kills the
// second tween, whose turn in the same frame has not come yet.
TEST_F(TweenTest, AKillFromACallbackStopsALaterTweenBeforeItsAdvanceInThatFrame) {
    SceneObject& timer = MakeObject("Timer");
    SceneObject& target = MakeObject("Target");
    bool killedCalledBack = false;
    Tweens().Move(timer, {1, 0, 0}, 0.5f).OnComplete([&] {
        EXPECT_EQ(platform::tween::Kill(target), 1);
    });
    Tween killed =
        Tweens().Move(target, {6, 0, 0}, 1.0f).OnComplete([&] { killedCalledBack = true; });
    RunTo(29);
    // The place reached in frame 29; one more advance in frame 30 would change it.
    const Vec3 before = target.Position();
    RunTo(30);
    EXPECT_EQ(target.Position(), before);
    EXPECT_FALSE(killed.IsActive());
    RunTo(70);
    EXPECT_EQ(target.Position(), before);
    EXPECT_FALSE(killedCalledBack);
}

TEST_F(TweenTest, KillByHandleAndKillAll) {
    SceneObject& a = MakeObject("A");
    SceneObject& b = MakeObject("B");
    int callbacks = 0;
    Tween single = Tweens().Move(a, {6, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; });
    Tweens().Move(b, {6, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; });
    RunTo(10);
    const Vec3 atKill = a.Position();
    // Only the tween of this handle ends; the one on the other object keeps running, as the count
    // shows.
    single.Kill();
    EXPECT_FALSE(single.IsActive());
    EXPECT_EQ(Count(), 1u);
    RunTo(20);
    EXPECT_EQ(a.Position(), atKill);
    // Made after the kill and ended by KillAll before its first advance, so the scale must never
    // change.
    Tweens().Scale(a, 2.0f, 1.0f).OnComplete([&] { ++callbacks; });
    const Vec3 bAtKill = b.Position(), aScale = a.LocalScale();
    platform::tween::KillAll();
    EXPECT_EQ(Count(), 0u);
    // Frame 80 is when the youngest tween, made after frame 20, would have ended.
    RunTo(80);
    EXPECT_EQ(b.Position(), bAtKill);
    EXPECT_EQ(a.LocalScale(), aScale);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTest, ATweenOfADestroyedTargetEndsSilently) {
    SceneObject& doomed = MakeObject("Doomed");
    SceneObject& other = MakeObject("Other");
    int callbacks = 0;
    Tweens().Move(doomed, {6, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; });
    Tweens().Move(other, {6, 0, 0}, 1.0f).SetEase(Ease::Linear);
    RunTo(10);
    GetScene().Destroy(doomed);
    RunTo(12);
    // The tween of the destroyed object is dropped within the next frames, long before its own end
    // in frame 60.
    EXPECT_EQ(Count(), 1u);
    RunTo(70);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(other.Position(), (Vec3{6, 0, 0}));
    // Losing a target is an ordinary end for a tween, so not even a warning is expected.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TweenTest, ATweenMadeInACompletionCallbackFirstAdvancesNextFrame) {
    SceneObject& o = MakeObject("Mover");
    Hooks& mover = *o.AddComponent<Hooks>();
    Tweens().Move(o, {6, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        // Runs inside the tween step of frame 30, while the system is still going through its
        // tweens.
        Tweens().Move(o, {6, 6, 0}, 0.5f).SetEase(Ease::Linear);
    });
    // After the tween step of frame 30: a start read in frame 30 would miss this move.
    mover.onLateUpdate = [&](Hooks&) {
        if (Frame() == 30) o.SetPosition({100, 0, 0});
    };
    RunTo(30);
    // The finished tween is gone and the new one is already counted, although it has not advanced.
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(o.Position(), (Vec3{100, 0, 0}));
    RunTo(31);
    // Its time counts from its creation in frame 30.
    const Vec3 start{100, 0, 0};
    // One of 30 frames has passed since creation: x is 100 - 94/30, about 96.87, and y is 0.2.
    ExpectNear(o.Position(), start + (Vec3{6, 6, 0} - start) * (1 / 30.0f), 1e-4f);
    RunTo(60);
    EXPECT_EQ(o.Position(), (Vec3{6, 6, 0}));
}

// Update runs before the tween step, so a tween made there gets its first advance in the same
// frame, with no time elapsed.
TEST_F(TweenTest, ATweenMadeInUpdateFirstAdvancesInThatFramesTweenStep) {
    Hooks& h = AddHooks("Mover");
    SceneObject& o = h.Object();
    o.SetPosition({1, 0, 0});
    std::size_t countInLateUpdate = 0;
    h.onUpdate = [&](Hooks&) {
        if (Frame() == 5) Tweens().Move(o, {7, 0, 0}, 0.5f).SetEase(Ease::Linear);
    };
    h.onLateUpdate = [&](Hooks&) {
        if (Frame() != 5) return;
        countInLateUpdate = Count();
        // Elapsed 0 in frame 5 wrote the start; moving now must not change that start.
        EXPECT_EQ(o.Position(), (Vec3{1, 0, 0}));
        o.SetPosition({100, 0, 0});
    };
    RunTo(6);
    EXPECT_EQ(countInLateUpdate, 1u);
    // One frame of 30 along the way from 1 to 7 gives 1.2; had the start been read again after the
    // move, x would be near 100.
    ExpectNear(o.Position(), {1 + 6 * (1 / 30.0f), 0, 0});
    // Made in frame 5 with 30 frames to run.
    RunTo(35);
    EXPECT_EQ(o.Position(), (Vec3{7, 0, 0}));
}

// A start step runs after its frame's clock has moved, so a tween made there begins where
// one made in that frame's Update does: at its start value, elapsed 0.
TEST_F(TweenTest, ATweenMadeInAStartStepBeginsAtItsStartLikeOneMadeInUpdate) {
    for (bool inStart : {true, false}) {
        SCOPED_TRACE(inStart ? "start step" : "update");
        Restart(60);
        // The object is added after frame 4, so its start step falls in frame 5, the same frame in
        // which the other case makes its tween in Update.
        Run(4);
        Hooks& h = AddHooks("Mover");
        SceneObject& o = h.Object();
        o.SetPosition({1, 0, 0});
        auto make = [&] { Tweens().Move(o, {7, 0, 0}, 0.5f).SetEase(Ease::Linear); };
        std::vector<Vec3> seen;
        if (inStart) {
            h.onStart = [&](Hooks&) { make(); };
        } else {
            h.onUpdate = [&](Hooks&) {
                if (Frame() == 5) make();
            };
        }
        h.onLateUpdate = [&](Hooks&) { seen.push_back(o.Position()); };
        RunTo(7);
        // One position each from frames 5, 6 and 7, read after the tween step.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], (Vec3{1, 0, 0}));
        ExpectNear(seen[1], {1 + 6 * (1 / 30.0f), 0, 0});
        // Two of 30 frames: 1 + 6 / 15 = 1.4, the same for both ways of making the tween.
        ExpectNear(seen[2], {1 + 6 * (2 / 30.0f), 0, 0});
        RunTo(35);
        EXPECT_EQ(o.Position(), (Vec3{7, 0, 0}));
    }
}

TEST_F(TweenTest, AnErrorInACompletionCallbackIsLoggedAndTheFrameGoesOn) {
    Hooks& h = AddHooks("Watcher");
    Hooks& gone = AddHooks("Gone");
    SceneObject& a = MakeObject("A");
    SceneObject& b = MakeObject("B");
    // Made while the component still exists, and then left pointing at a destroyed one. Using it
    // in the callback is what raises the error.
    platform::Ref<Hooks> missing(gone);
    GetScene().Destroy(gone);
    Tweens().Move(a, {1, 0, 0}, 0.5f).OnComplete([missing] { missing->SetEnabled(false); });
    // Ends in the same frame as the failing tween and after it, so it shows that the error does
    // not cut the tween step short.
    Tweens().Move(b, {2, 0, 0}, 0.5f);
    int lateUpdates = 0;
    h.onLateUpdate = [&](Hooks&) { ++lateUpdates; };
    EXPECT_NO_THROW(RunTo(30));
    // Late updates come after the tween step; thirty of them mean that frame 30 was carried
    // through as well.
    EXPECT_EQ(lateUpdates, 30);
    EXPECT_EQ(b.Position(), (Vec3{2, 0, 0}));
    EXPECT_EQ(Count(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_NE(log.Lines()[0].text.find("destroyed"), std::string::npos) << log.Lines()[0].text;
    // The line names the object whose tween had the failing callback, not the destroyed one.
    EXPECT_EQ(log.Lines()[0].context, "A");
    // The tween system is whole again: a new tween runs to its end.
    Tweens().Move(a, {3, 0, 0}, 0.1f);
    // The new tween takes six frames from frame 30, so it is over well before frame 40.
    RunTo(40);
    EXPECT_EQ(a.Position(), (Vec3{3, 0, 0}));
}

}  // namespace
