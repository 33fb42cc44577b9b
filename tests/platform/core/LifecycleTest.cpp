// Lifecycle steps of scene objects and components, frame by frame on the fixed clock.
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/core/Ref.h"

namespace {

using enginetest::Events;
using enginetest::Probe;
using enginetest::Record;
using platform::Ref;
using platform::SceneObject;

// Checks in which order the engine runs component steps and when it creates, starts, disables and
// destroys things. Probes append each step to the fixture's shared event list; Take empties that
// list, and Frame steps the engine once and returns what has gathered since the last Take. Whole
// lists are compared, so a step that should not have run fails a test just as a missing or
// misplaced one does. A probe's hook runs right after its step is recorded, which lets a test
// change the scene in the middle of a pass. Setup events not under test must be dropped with Take
// before the frame that is compared.
class LifecycleTest : public enginetest::EngineFixture {};

// Components with only one per-frame step of their own, or none.
class Still : public platform::Component {};
// Overrides Update alone, so it has no creation, start or disable events to record. Its entry
// carries no label: on object B it reads "B.Update", unlike a probe's "B.1.Update".
class UpdateOnly : public platform::Component {
protected:
    void Update() override { Record(Object().name + ".Update"); }
};
class LateOnly : public platform::Component {
protected:
    void LateUpdate() override { Record(Object().name + ".LateUpdate"); }
};

// Objects are made in the order A, C, B but their probes in the order A, B, C, so the expected
// lists show that passes follow the creation of components, not of objects, and pay no heed to C
// being A's child.
TEST_F(LifecycleTest, StepsFollowTheFrameOrderUntilDestruction) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& c = scene().CreateObject("C", &a);
    SceneObject& b = scene().CreateObject("B");
    Probe& a1 = AddProbe(a, "1");
    Probe& a2 = AddProbe(a, "2");
    Probe& b1 = AddProbe(b, "1");
    Probe& c1 = AddProbe(c, "1");
    // On an active object Create and Enable run inside AddComponent, so they are recorded before
    // any frame has been stepped.
    EXPECT_EQ(Take(), (Events{"A.1.Create", "A.1.Enable", "A.2.Create", "A.2.Enable", "B.1.Create",
                              "B.1.Enable", "C.1.Create", "C.1.Enable"}));

    EXPECT_EQ(Frame(), (Events{"A.1.Start", "A.2.Start", "B.1.Start", "C.1.Start", "A.1.Update",
                               "A.2.Update", "B.1.Update", "C.1.Update", "A.1.LateUpdate",
                               "A.2.LateUpdate", "B.1.LateUpdate", "C.1.LateUpdate"}));
    EXPECT_EQ(Frame(),
              (Events{"A.1.Update", "A.2.Update", "B.1.Update", "C.1.Update", "A.1.LateUpdate",
                      "A.2.LateUpdate", "B.1.LateUpdate", "C.1.LateUpdate"}));

    // Requested from a step: the rest of the frame still runs, removal comes last.
    Ref<SceneObject> ra(a), rc(c);
    Ref<Probe> ra1(a1), ra2(a2), rc1(c1);
    bool requested = false;
    // The hook stays installed for the next frame, when the plain reference a no longer names a
    // living object; the flag keeps it from being used again.
    b1.onUpdate = [&](Probe&) {
        if (!requested) scene().Destroy(a);
        requested = true;
    };
    b1.onLateUpdate = [&](Probe&) { Record(ra.Live() && ra1.Live() ? "A live" : "A gone"); };
    // The child goes before its parent: C's probe is disabled and destroyed first, then A's probes
    // in the order they were added, each one finishing Disable and Destroy before the next begins.
    // "A live" follows B's LateUpdate because a step is recorded before its hook runs.
    EXPECT_EQ(Frame(),
              (Events{"A.1.Update", "A.2.Update", "B.1.Update", "C.1.Update", "A.1.LateUpdate",
                      "A.2.LateUpdate", "B.1.LateUpdate", "A live", "C.1.LateUpdate", "C.1.Disable",
                      "C.1.Destroy", "A.1.Disable", "A.1.Destroy", "A.2.Disable", "A.2.Destroy"}));
    // Only A was named in the request, yet the handles to its child and to the components of both
    // expire with it.
    for (bool live : {ra.Live(), rc.Live(), ra1.Live(), ra2.Live(), rc1.Live()}) EXPECT_FALSE(live);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(scene().FindByName("A"), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 1u);

    EXPECT_EQ(Frame(), (Events{"B.1.Update", "B.1.LateUpdate", "A gone"}));
}

TEST_F(LifecycleTest, WorkCreatedDuringTheUpdatePassStartsNextFrame) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& b = scene().CreateObject("B");
    Probe& a1 = AddProbe(a, "1");
    AddProbe(b, "1");
    Frames(1);
    Take();

    // The hook runs in each frame, so the flag limits it to one spawn; otherwise the second frame
    // would create yet more.
    bool spawned = false;
    a1.onUpdate = [&](Probe&) {
        if (spawned) return;
        spawned = true;
        AddProbe(scene().CreateObject("N"), "1");
        AddProbe(b, "2");
    };
    // Both newcomers are created and enabled at once but get neither Update nor LateUpdate in this
    // frame, since they have not had their Start.
    EXPECT_EQ(Frame(), (Events{"A.1.Update", "N.1.Create", "N.1.Enable", "B.2.Create", "B.2.Enable",
                               "B.1.Update", "A.1.LateUpdate", "B.1.LateUpdate"}));
    EXPECT_EQ(Frame(), (Events{"N.1.Start", "B.2.Start", "A.1.Update", "B.1.Update", "N.1.Update",
                               "B.2.Update", "A.1.LateUpdate", "B.1.LateUpdate", "N.1.LateUpdate",
                               "B.2.LateUpdate"}));
}

TEST_F(LifecycleTest, WorkCreatedDuringTheStartPassStartsInThatPass) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& b = scene().CreateObject("B");
    Probe& a1 = AddProbe(a, "1");
    AddProbe(b, "1");
    Take();

    // Here the additions come while starts are still being handed out, so A.2 joins the end of
    // that same pass: it starts after B.1, which was waiting before it, and takes part in the
    // updates of this frame.
    a1.onStart = [&](Probe&) {
        AddProbe(a, "2");
        Probe& n1 = AddProbe(scene().CreateObject("N"), "1");
        // Created in the start pass too, but switched off: it must wait.
        n1.SetEnabled(false);
    };
    EXPECT_EQ(Frame(),
              (Events{"A.1.Start", "A.2.Create", "A.2.Enable", "N.1.Create", "N.1.Enable",
                      "N.1.Disable", "B.1.Start", "A.2.Start", "A.1.Update", "B.1.Update",
                      "A.2.Update", "A.1.LateUpdate", "B.1.LateUpdate", "A.2.LateUpdate"}));
}

TEST_F(LifecycleTest, StartStepsFollowCreationOrderNotTheOrderOfActivation) {
    SceneObject& old = CreateInactive("Old");
    AddProbe(old, "1");
    Frames(3);  // waits, inactive, through several start passes
    AddProbe(scene().CreateObject("New"), "1");
    // Old is activated after New already exists, so activation order is New, Old. The Take below
    // drops those events, and the frame must still start Old first because its component was
    // created first.
    old.SetActive(true);
    Take();
    EXPECT_EQ(Frame(), (Events{"Old.1.Start", "New.1.Start", "Old.1.Update", "New.1.Update",
                               "Old.1.LateUpdate", "New.1.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationOnly) {
    SceneObject& x = CreateInactive("X");
    AddProbe(x, "1");
    EXPECT_EQ(Frame(), Events{});

    x.SetActive(true);
    EXPECT_EQ(Take(), (Events{"X.1.Create", "X.1.Enable"}));
    EXPECT_EQ(Frame(), (Events{"X.1.Start", "X.1.Update", "X.1.LateUpdate"}));

    // From here on the object is only switched: Create and Start have had their one run, so coming
    // back gives Enable and then plain updates.
    x.SetActive(false);
    x.SetActive(false);  // no change, no step
    EXPECT_EQ(Take(), (Events{"X.1.Disable"}));
    EXPECT_EQ(Frame(), Events{});

    x.SetActive(true);
    EXPECT_EQ(Take(), (Events{"X.1.Enable"}));
    EXPECT_EQ(Frame(), (Events{"X.1.Update", "X.1.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectDeactivatedBeforeItsFirstFrameStartsWhenBack) {
    SceneObject& x = scene().CreateObject("X");
    AddProbe(x, "1");
    x.SetActive(false);
    EXPECT_EQ(Take(), (Events{"X.1.Create", "X.1.Enable", "X.1.Disable"}));
    EXPECT_EQ(Frame(), Events{});
    x.SetActive(true);
    EXPECT_EQ(Frame(), (Events{"X.1.Enable", "X.1.Start", "X.1.Update", "X.1.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivatingAParentActivatesItsSubtreeParentsFirst) {
    // P and D are switched off by their own flag; C, G and E have theirs on and are inactive only
    // because P is. That is why activating P brings up all but D.
    SceneObject& p = CreateInactive("P");
    SceneObject& c = scene().CreateObject("C", &p);
    SceneObject& g = scene().CreateObject("G", &c);
    SceneObject& d = CreateInactive("D", &p);
    SceneObject& e = scene().CreateObject("E", &p);
    for (SceneObject* o : {&p, &c, &g, &d, &e}) AddProbe(*o, "1");
    EXPECT_FALSE(c.ActiveInHierarchy());
    EXPECT_TRUE(c.ActiveSelf());
    EXPECT_EQ(Take(), Events{});

    p.SetActive(true);
    // The walk goes down before it goes across: G, the child of C, comes before E, the sibling of
    // C. Each probe gets Create and Enable together before the next one is touched.
    EXPECT_EQ(Take(), (Events{"P.1.Create", "P.1.Enable", "C.1.Create", "C.1.Enable", "G.1.Create",
                              "G.1.Enable", "E.1.Create", "E.1.Enable"}));
    EXPECT_FALSE(d.ActiveInHierarchy());

    p.SetActive(false);
    EXPECT_EQ(Take(), (Events{"P.1.Disable", "C.1.Disable", "G.1.Disable", "E.1.Disable"}));
    d.SetActive(true);  // its parent is still off
    EXPECT_EQ(Take(), Events{});
    EXPECT_FALSE(d.ActiveInHierarchy());

    // D's own flag was switched on while P was off and takes effect only now. It is D's first
    // activation, so it gets Create as well, while the others are merely enabled again.
    p.SetActive(true);
    EXPECT_EQ(Take(), (Events{"P.1.Enable", "C.1.Enable", "G.1.Enable", "D.1.Create", "D.1.Enable",
                              "E.1.Enable"}));

    // Moving under an inactive parent deactivates; moving out activates again.
    SceneObject& off = CreateInactive("Off");
    c.SetParent(&off);
    EXPECT_EQ(Take(), (Events{"C.1.Disable", "G.1.Disable"}));
    c.SetParent(nullptr);
    EXPECT_EQ(Take(), (Events{"C.1.Enable", "G.1.Enable"}));
}

TEST_F(LifecycleTest, ChildSwitchedOffByItsParentsStepIsNeverCreated) {
    SceneObject& p = CreateInactive("P");
    SceneObject& c = scene().CreateObject("C", &p);
    Probe& p1 = AddProbe(p, "1");
    AddProbe(c, "1");
    // P's Enable runs before the activation reaches C, so C is already switched off when its turn
    // comes and gets no Create at all.
    p1.onEnable = [&](Probe&) { c.SetActive(false); };

    p.SetActive(true);
    EXPECT_EQ(Take(), (Events{"P.1.Create", "P.1.Enable"}));
    EXPECT_EQ(Frame(), (Events{"P.1.Start", "P.1.Update", "P.1.LateUpdate"}));
}

TEST_F(LifecycleTest, EnabledFlagGatesEnableAndStart) {
    SceneObject& a = scene().CreateObject("A");
    Probe& a1 = AddProbe(a, "1");
    a1.SetEnabled(false);
    // The probe was created on an active object, so it was enabled before SetEnabled(false) could
    // be called; hence the Enable and Disable pair.
    EXPECT_EQ(Take(), (Events{"A.1.Create", "A.1.Enable", "A.1.Disable"}));
    EXPECT_EQ(Frame(), Events{});
    EXPECT_FALSE(a1.IsStarted());

    a1.SetEnabled(true);
    // Setting the flag to the value it already has gives no second Enable.
    a1.SetEnabled(true);
    EXPECT_EQ(Take(), (Events{"A.1.Enable"}));
    EXPECT_EQ(Frame(), (Events{"A.1.Start", "A.1.Update", "A.1.LateUpdate"}));

    a1.SetEnabled(false);
    EXPECT_EQ(Frame(), (Events{"A.1.Disable"}));
    a1.SetEnabled(true);
    EXPECT_EQ(Frame(), (Events{"A.1.Enable", "A.1.Update", "A.1.LateUpdate"}));

    // On an inactive object a disabled component is created at activation but not enabled.
    SceneObject& x = CreateInactive("X");
    Probe& x1 = AddProbe(x, "1");
    // Before creation the flag can be flipped without any step running; only its last value, off,
    // counts at activation.
    x1.SetEnabled(false);
    x1.SetEnabled(true);
    x1.SetEnabled(false);
    EXPECT_EQ(Take(), Events{});
    x.SetActive(true);
    EXPECT_EQ(Take(), (Events{"X.1.Create"}));
    x.SetActive(false);
    // The component was never enabled, so switching its object off gives no Disable.
    EXPECT_EQ(Take(), Events{});
    x.SetActive(true);
    x1.SetEnabled(true);
    EXPECT_EQ(Take(), (Events{"X.1.Enable"}));
}

TEST_F(LifecycleTest, DelayedDestructionWaitsForItsFrameOnTheFixedClock) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& b = scene().CreateObject("B");
    Probe& a1 = AddProbe(a, "1");
    Ref<SceneObject> ra(a);
    // Requested at time 0.1 (frame 6): 0.1 + 0.2 lands on frame 18 only with the tolerance.
    a1.onUpdate = [&](Probe&) {
        if (engine.GetClock().Frame() == 6) scene().Destroy(a, 0.2);
    };
    // The request at frame 6 plus 0.2 s, which is 12 frames of 1/60 s, falls due at frame 18.
    // After 17 frames A is therefore still there, and the next frame runs its normal steps before
    // removing it.
    Frames(17);
    EXPECT_TRUE(ra.Live());
    EXPECT_FALSE(a.IsDestroyRequested());  // only a request without delay marks it
    Take();
    EXPECT_EQ(Frame(), (Events{"A.1.Update", "A.1.LateUpdate", "A.1.Disable", "A.1.Destroy"}));
    EXPECT_FALSE(ra.Live());

    // A component alone: its object and the other components stay.
    Probe& b1 = AddProbe(b, "1");
    Probe& b2 = AddProbe(b, "2");
    Ref<Probe> rb2(b2);
    Take();
    scene().Destroy(b2, 0.05);  // three frames
    Frames(2);
    EXPECT_TRUE(rb2.Live());
    Take();
    // Third frame after the request: B.2 still gets both its updates, and only then is it disabled
    // and destroyed.
    EXPECT_EQ(Frame(), (Events{"B.1.Update", "B.2.Update", "B.1.LateUpdate", "B.2.LateUpdate",
                               "B.2.Disable", "B.2.Destroy"}));
    EXPECT_FALSE(rb2.Live());
    EXPECT_EQ(b.Components().size(), 1u);
    EXPECT_EQ(b.GetComponent<Probe>(), &b1);
    EXPECT_EQ(Frame(), (Events{"B.1.Update", "B.1.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionRequestedByADestructionStepRunsInTheSamePass) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& b = scene().CreateObject("B");
    Probe& a1 = AddProbe(a, "1");
    AddProbe(b, "1");
    Frames(1);
    Take();
    // B is requested while A is already being torn down. It must go in the same frame, after A,
    // without waiting for another one.
    a1.onDestroy = [&](Probe&) { scene().Destroy(b); };
    scene().Destroy(a);
    scene().Destroy(a);  // twice is harmless
    EXPECT_EQ(Frame(), (Events{"A.1.Update", "B.1.Update", "A.1.LateUpdate", "B.1.LateUpdate",
                               "A.1.Disable", "A.1.Destroy", "B.1.Disable", "B.1.Destroy"}));
    EXPECT_EQ(scene().ObjectCount(), 0u);
    EXPECT_EQ(Frame(), Events{});
}

TEST_F(LifecycleTest, MissingHandleUseIsCaughtAndLoggedByTheStep) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& b = scene().CreateObject("B");
    SceneObject& target = scene().CreateObject("Target");
    Probe& a1 = AddProbe(a, "1");
    AddProbe(b, "1");
    Ref<SceneObject> held(target);
    Ref<SceneObject> empty;
    a1.onUpdate = [&](Probe&) {
        Record("read " + held->name);
        Record("after");
    };
    Frames(1);
    EXPECT_TRUE(log.Lines().empty());
    scene().Destroy(target);
    // Removal comes at the end of the frame, so this frame's Update still reads the target's name;
    // the first failure is in the next frame.
    Frames(1);
    Take();
    a1.onLateUpdate = [&](Probe&) {
        Record("read " + empty->name);
        Record("after");
    };

    // Neither "read" nor "after" shows up: the use of a missing handle ends the hook on the spot.
    // The damage stops there, as A's LateUpdate and both of B's steps still run.
    EXPECT_EQ(Frame(), (Events{"A.1.Update", "B.1.Update", "A.1.LateUpdate", "B.1.LateUpdate"}));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].context, "A");
    // The log names the class as the fixture registered it, "LifecycleProbe", not by its C++ name.
    // A handle whose target is gone and one that was never set are told apart by "destroyed" and
    // "empty".
    EXPECT_EQ(log.Count("LifecycleProbe.Update"), 1);
    EXPECT_EQ(log.Count("destroyed"), 1);
    EXPECT_EQ(log.Count("LifecycleProbe.LateUpdate"), 1);
    EXPECT_EQ(log.Count("empty"), 1);

    // Repeats of a step are counted, not logged again, and the counts are told when the
    // component goes.
    Frames(2);
    EXPECT_EQ(log.Lines().size(), 2u);
    scene().Destroy(a);
    Frames(1);  // both steps fail once more, then A is destroyed
    // The first failure was logged in full; two more came from the two frames above and one from
    // the last frame, which makes 3 repeats for each step.
    EXPECT_EQ(log.Count("LifecycleProbe.Update: (field unknown): missing reference repeated 3 "
                        "more times"),
              1);
    EXPECT_EQ(log.Count("LifecycleProbe.LateUpdate: (field unknown): missing reference "
                        "repeated 3 more times"),
              1);
    // Two first reports and two repeat counts, one of each for Update and LateUpdate.
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST_F(LifecycleTest, ComponentAddedDuringDestructionLeavesOtherComponentsAlone) {
    SceneObject& first = scene().CreateObject("F");
    AddProbe(first, "1");  // the first component of the scene
    SceneObject& a = scene().CreateObject("A");
    Probe& a1 = AddProbe(a, "1");
    // The new probe is put on an object that is already being destroyed. Its own steps are dropped
    // by the Take further down; what is checked is that F, an unrelated object, keeps its usual
    // steps and is later destroyed once.
    a1.onDestroy = [&](Probe& self) { AddProbe(self.Object(), "late"); };
    Frames(1);
    scene().Destroy(a);
    Frames(1);
    Take();

    EXPECT_EQ(Frame(), (Events{"F.1.Update", "F.1.LateUpdate"}));
    scene().Destroy(first);
    EXPECT_EQ(Frame(), (Events{"F.1.Update", "F.1.LateUpdate", "F.1.Disable", "F.1.Destroy"}));
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ChildAddedDuringDestructionGoesWithItsParent) {
    SceneObject& a = scene().CreateObject("A");
    SceneObject& other = scene().CreateObject("Other");
    Probe& a1 = AddProbe(a, "1");
    Ref<SceneObject> born, moved;
    a1.onDestroy = [&](Probe& self) {
        // Born has no component and so leaves no events; only its handle and the object count can
        // show that it went with A.
        born = scene().CreateObject("Born", &self.Object());
        moved = other;
        // Other was a root of its own until now. Moved under the dying A it shares A's end, and
        // its new probe runs from Create to Destroy within this one frame, without a Start.
        other.SetParent(&self.Object());
        AddProbe(other, "1");
    };
    scene().Destroy(a);
    Take();
    EXPECT_EQ(Frame(),
              (Events{"A.1.Start", "A.1.Update", "A.1.LateUpdate", "A.1.Disable", "A.1.Destroy",
                      "Other.1.Create", "Other.1.Enable", "Other.1.Disable", "Other.1.Destroy"}));
    EXPECT_FALSE(born.Live());
    EXPECT_FALSE(moved.Live());
    EXPECT_EQ(scene().ObjectCount(), 0u);
    EXPECT_TRUE(scene().Roots().empty());
}

}  // namespace

namespace {

TEST_F(LifecycleTest, StepLessComponentsLeaveThePassesAndTheRestKeepCreationOrder) {
    SceneObject& a = scene().CreateObject("A");
    a.AddComponent<Still>();
    AddProbe(a, "1");
    SceneObject& b = scene().CreateObject("B");
    auto* bUpdate = b.AddComponent<UpdateOnly>();
    b.AddComponent<Still>();
    SceneObject& c = scene().CreateObject("C");
    c.AddComponent<LateOnly>();
    Probe& d1 = AddProbe(scene().CreateObject("D"), "1");
    Take();
    const Events steady{"A.1.Start",  "D.1.Start",      "A.1.Update",   "B.Update",
                        "D.1.Update", "A.1.LateUpdate", "C.LateUpdate", "D.1.LateUpdate"};
    EXPECT_EQ(Frame(), steady);
    // Drops the first two entries, the Start steps, which run once only; the remaining six repeat
    // frame after frame.
    const Events again(steady.begin() + 2, steady.end());
    EXPECT_EQ(Frame(), again);
    EXPECT_EQ(Frame(), again);

    // A listed component destroyed from the middle, one switched off and on again, a new
    // object after them: the passes still follow creation order.
    scene().Destroy(*bUpdate);  // at the end of the frame
    d1.SetEnabled(false);
    Take();
    // B.Update is still there because the destruction waits for the end of this frame, whereas D.1
    // was switched off at once. The next frame shows both gone.
    EXPECT_EQ(Frame(), (Events{"A.1.Update", "B.Update", "A.1.LateUpdate", "C.LateUpdate"}));
    EXPECT_EQ(Frame(), (Events{"A.1.Update", "A.1.LateUpdate", "C.LateUpdate"}));
    d1.SetEnabled(true);
    SceneObject& e = scene().CreateObject("E");
    e.AddComponent<UpdateOnly>();
    e.AddComponent<Still>();
    e.AddComponent<LateOnly>();
    Take();
    // D.1 was switched on again before E was made and stands ahead of it, in its old place, rather
    // than being added at the end.
    const Events later{"A.1.Update",   "D.1.Update",     "E.Update",    "A.1.LateUpdate",
                       "C.LateUpdate", "D.1.LateUpdate", "E.LateUpdate"};
    EXPECT_EQ(Frame(), later);
    // An object switched off and on keeps its place too.
    c.SetActive(false);
    // No Take is needed after this, since LateOnly records nothing when it is disabled or enabled.
    c.SetActive(true);
    EXPECT_EQ(Frame(), later);
}

TEST_F(LifecycleTest, SwitchedOnDuringAPassRunsInItWhenLaterInCreationOrderOnly) {
    Probe& a = AddProbe(scene().CreateObject("A"), "1");
    Probe& b = AddProbe(scene().CreateObject("B"), "1");
    Probe& c = AddProbe(scene().CreateObject("C"), "1");
    // Gets the three Start steps out of the way, so the frames below hold only updates and the
    // switching.
    Frame();
    a.SetEnabled(false);
    c.SetEnabled(false);
    Take();
    b.onUpdate = [&](Probe&) {
        a.SetEnabled(true);
        c.SetEnabled(true);
        b.onUpdate = nullptr;
    };
    // When B switches them on, the Update pass is already past A but has yet to reach C, so only C
    // is updated. LateUpdate is a pass of its own that begins afterwards, and there all three take
    // part.
    EXPECT_EQ(Frame(), (Events{"B.1.Update", "A.1.Enable", "C.1.Enable", "C.1.Update",
                               "A.1.LateUpdate", "B.1.LateUpdate", "C.1.LateUpdate"}));
    EXPECT_EQ(Frame(), (Events{"A.1.Update", "B.1.Update", "C.1.Update", "A.1.LateUpdate",
                               "B.1.LateUpdate", "C.1.LateUpdate"}));
}

}  // namespace
