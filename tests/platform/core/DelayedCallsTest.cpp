/*
 * Checks calls scheduled by operation name with a delay: the frame they run in, their order among
 * themselves and against updates and routines, and what cancels them. A test component schedules
 * calls from its start or update hook, the fixture steps a fixed clock, and each operation that
 * runs notes its name with the frame number. Expected results are therefore strings such as
 * "Check@7". Hooks have to be set before the first frame, since start hooks run in frame 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/FrameFixture.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace {

using frame_test::Hooks;
using frame_test::Journal;
using frame_test::Lines;
using platform::ClassBuilder;

// Operations callable by name; each notes its name in the journal.
class Caller : public platform::Component {
public:
    // Set by AddCallerTo right after creation. The operations use it without a null check, so a
    // Caller added another way must have it set before any call comes due.
    Journal* journal = nullptr;
    std::function<void(Caller&)> onStart, onUpdate;

    // These strings are the names that Invoke accepts. A method not listed here cannot be
    // scheduled.
    static void Describe(ClassBuilder<Caller>& c) {
        c.Operation("Check", &Caller::Check);
        c.Operation("A", &Caller::A);
        c.Operation("B", &Caller::B);
        c.Operation("C", &Caller::C);
        c.Operation("D", &Caller::D);
        c.Operation("E", &Caller::E);
        c.Operation("Chain", &Caller::Chain);
        c.Operation("Fail", &Caller::Fail);
    }

    void Check() { journal->Note("Check"); }
    void A() { journal->Note("A"); }
    void B() { journal->Note("B"); }
    void C() { journal->Note("C"); }
    void D() { journal->Note("D"); }
    void E() { journal->Note("E"); }
    void Chain() {
        journal->Note("Chain");
        // Zero delay from inside a delayed call, used to show that the new call does not run in
        // the same pass.
        Invoke("Check", 0);
    }
    // Throws without noting anything, so it leaves a trace in the log but not in the journal.
    void Fail() { throw std::runtime_error("broken call"); }

protected:
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

class DelayedCallsTest : public frame_test::FrameFixture {
protected:
    // The base fixture and its fresh runtime are built first, so the class is registered in that
    // fresh state for each test.
    DelayedCallsTest() {
        platform::ClassRegistry::Global().Register<Caller>("DelayedCallsTestCaller");
    }

    Caller& AddCaller(std::string name, platform::SceneObject* parent = nullptr) {
        return AddCallerTo(MakeObject(std::move(name), parent));
    }
    // Separate from AddCaller so that a test can put a second Caller on an object that already
    // exists.
    Caller& AddCallerTo(platform::SceneObject& object) {
        Caller* c = object.AddComponent<Caller>();
        c->journal = &journal;
        return *c;
    }
    platform::DelayedCalls& Delayed() { return engine->Delayed(); }
};

TEST_F(DelayedCallsTest, RunsInTheFirstFrameItsDueTimeHasCome) {
    struct Case {
        const char* name;
        double fps;
        bool fromUpdate;  // scheduled in the Update of frame 1, else in Start
        float delay;
        std::int64_t frame;
    };
    // Frame 1 is at time 1/fps. At 60 fps a delay of 0.1 s is 6 frames, which gives frame 7. At 7
    // fps a delay of 0.5 s is 3.5 frames, so the call is due at 4.5 and runs in frame 5. As a
    // float, 0.1f is slightly above 0.1, yet the call must not slip to frame 8.
    const Case cases[] = {
        // Start and Update of frame 1 both see frame 1's time.
        {"60 fps, Start", 60, false, 0.1f, 7},
        {"60 fps, Update", 60, true, 0.1f, 7},
        {"30 fps, Start", 30, false, 0.1f, 4},
        {"7 fps, Start, between two frames", 7, false, 0.5f, 5},
        {"7 fps, Start, a whole second", 7, false, 1.0f, 8},
        {"60 fps, Update, no delay runs after that Update", 60, true, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.fps);
        Caller& caller = AddCaller("Caller");
        auto schedule = [&](Caller& self) { self.Invoke("Check", c.delay); };
        if (c.fromUpdate) {
            caller.onUpdate = [&, schedule](Caller& self) {
                if (Frame() == 1) schedule(self);
            };
        } else {
            caller.onStart = schedule;
        }
        Run();
        // After one frame the call without delay has already run, while the others are still
        // pending.
        EXPECT_EQ(Delayed().Count(), c.frame == 1 ? 0u : 1u);
        // Three frames beyond the expected one would reveal a call that ran twice.
        RunTo(c.frame + 3);
        EXPECT_EQ(journal.lines, Lines{"Check@" + std::to_string(c.frame)});
        EXPECT_EQ(Delayed().Count(), 0u);
    }
}

TEST_F(DelayedCallsTest, RunAfterTheUpdatePassAndBeforeRoutines) {
    Caller& caller = AddCaller("Caller");
    // Added after the caller, so its update comes later in the frame. Check must wait for this one
    // too, not just for its own component's update.
    Hooks& later = AddHooks("Later");
    caller.onUpdate = [&](Caller& self) {
        journal.Note("update");
        if (Frame() != 1) return;
        self.Invoke("Check", 1.0f / 60);
        // The journal is passed as a parameter because a coroutine copies its parameters into its
        // own frame. A capture would live in the temporary lambda, which may be gone when the
        // routine resumes.
        self.StartRoutine([](Journal* j) -> platform::Routine {
            co_await platform::NextFrame();
            j->Note("routine");
        }(&journal));
    };
    later.onUpdate = [&](Hooks&) { journal.Note("later update"); };
    RunTo(2);
    EXPECT_EQ(journal.lines, (Lines{"update@1", "later update@1", "update@2", "later update@2",
                                    "Check@2", "routine@2"}));
}

TEST_F(DelayedCallsTest, RunByDueTimeThenBySchedulingOrder) {
    Caller& caller = AddCaller("Caller");
    caller.onStart = [](Caller& self) {
        // Scheduled in frame 1: A is due 12 frames later, at 13, and B 6 frames later, at 7.
        self.Invoke("A", 0.2f);
        self.Invoke("B", 0.1f);
    };
    caller.onUpdate = [&](Caller& self) {
        if (Frame() == 1) {
            // Both due within frame 7; E is due first although scheduled second.
            self.Invoke("D", 5.5f / 60);
            // Counted in frames, E is due at 6.1, D at 6.5 and B at 7. All three run in frame 7 in
            // the order E, D, B, the reverse of the order in which they were scheduled.
            self.Invoke("E", 5.1f / 60);
        }
        // Due at frame 13 like A, which was scheduled first.
        if (Frame() == 7) self.Invoke("C", 0.1f);
    };
    RunTo(15);
    EXPECT_EQ(journal.lines, (Lines{"E@7", "D@7", "B@7", "A@13", "C@13"}));
}

TEST_F(DelayedCallsTest, RunOnInactiveObjectsAndDisabledComponents) {
    enum class Off { Object, Parent, Component };
    const std::pair<const char*, Off> cases[] = {{"inactive object", Off::Object},
                                                 {"inactive parent", Off::Parent},
                                                 {"disabled", Off::Component}};
    for (auto [name, off] : cases) {
        SCOPED_TRACE(name);
        Restart(60);
        platform::SceneObject& root = MakeObject("Root");
        Caller& caller = AddCaller("Caller", &root);
        caller.onStart = [](Caller& self) { self.Invoke("Check", 0.1f); };
        // Start must run and schedule the call before the component is switched off.
        Run(2);
        switch (off) {
            case Off::Object:
                caller.Object().SetActive(false);
                break;
            case Off::Parent:
                root.SetActive(false);
                break;
            case Off::Component:
                caller.SetEnabled(false);
                break;
        }
        // Makes sure the case really turned the component off, or the check below would prove
        // nothing.
        ASSERT_FALSE(caller.IsActiveAndEnabled());
        RunTo(8);
        EXPECT_EQ(journal.lines, Lines{"Check@7"});
    }
}

TEST_F(DelayedCallsTest, DroppedWhenTheComponentIsDestroyed) {
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        Restart(60);
        platform::SceneObject& holder = MakeObject("Holder");
        Caller& caller = AddCallerTo(holder);
        caller.onStart = [](Caller& self) { self.Invoke("Check", 0.1f); };
        Run(2);
        if (wholeObject) {
            GetScene().Destroy(holder);
        } else {
            GetScene().Destroy(caller);
        }
        // Gives the destruction a frame to finish before the replacement is added.
        Run();
        // A new component of the same class (likely in the freed handle slot) must not
        // receive the old call.
        platform::SceneObject& other = wholeObject ? MakeObject("Other") : holder;
        AddCallerTo(other);
        // The dropped call was due in frame 7, so this runs well past it.
        RunTo(10);
        EXPECT_TRUE(journal.lines.empty());
        // Dropping a call because its component is gone is normal and must not be logged.
        EXPECT_EQ(log.Lines().size(), 0u);
    }
}

TEST_F(DelayedCallsTest, AnUnknownNameLogsOneLineAtTheCallAndSchedulesNothing) {
    Caller& caller = AddCaller("Caller");
    // This fixture does not register Hooks, so even a name that Caller knows fails here. The error
    // then names the C++ class.
    Hooks& unregistered = AddHooks("Plain");
    Run();
    // The line must appear at once, before another frame runs, with the object's name as its
    // context.
    caller.Invoke("Missing", 0.1f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_NE(log.Lines()[0].text.find("\"Missing\""), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("DelayedCallsTestCaller"), std::string::npos);
    EXPECT_EQ(log.Lines()[0].context, "Caller");

    unregistered.Invoke("Check", 0);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].text.find("Hooks"), std::string::npos) << log.Lines()[1].text;

    EXPECT_EQ(Delayed().Count(), 0u);
    RunTo(12);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(DelayedCallsTest, ACallScheduledByADelayedCallWaitsForTheNextFrame) {
    Caller& caller = AddCaller("Caller");
    caller.onStart = [](Caller& self) { self.Invoke("Chain", 0.1f); };
    RunTo(8);
    EXPECT_EQ(journal.lines, (Lines{"Chain@7", "Check@8"}));
}

TEST_F(DelayedCallsTest, AnErrorInOneCallLeavesTheOthersDue) {
    Caller& caller = AddCaller("Caller");
    caller.onStart = [](Caller& self) {
        // Both calls are due at the same time and Fail was scheduled first, so Check reaches the
        // journal in frame 7 only if the exception is contained to its own call.
        self.Invoke("Fail", 0.1f);
        self.Invoke("Check", 0.1f);
    };
    RunTo(8);
    EXPECT_EQ(journal.lines, Lines{"Check@7"});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("broken call"), std::string::npos);
    // The log line must carry the name of the operation as well as the exception's text.
    EXPECT_NE(log.Lines()[0].text.find("Fail"), std::string::npos) << log.Lines()[0].text;
}

}  // namespace
